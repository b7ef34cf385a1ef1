// The game both protocol front ends play: setting it up, playing moves into
// it, and the engine's search of its position under limits. The front ends
// read their commands and write their own text; what is done to the game is
// done here.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "search/limits.h"
#include "search/tree.h"

// A new game: the settings file, the tables, the initial position and the
// game's flags. The set-up's printed lines are the front end's.
void startNewGame();
// Every flag one game leaves behind for the next, as a fresh process has
// it: for a front end that plays many games in one process.
void resetGameFlags();

// Position set-ups within a game: the keys and the table stay, so what the
// search learnt of the game's positions is kept.
void setUpStartPosition();
// nullptr when the text set the position up, else what was wrong with it
// (the position is then undefined: set up another). With Black to move the
// position is ply 1 of the record, as in a game from the initial position.
const char* setUpFenPosition(const char* fen);

// The legal move that a coordinate text names: e2e4, a castling as the
// king's move (e1g1), a promotion by its letter (e7e8n; none means a queen).
bool findCoordinateMove(const char* text, Move& move);
bool playCoordinateMove(const char* text);
// How many of the line's first moves (at most limit) can be played in turn
// from the current position, which is left as it was: a front end reports
// no further, so a GUI never reads a move that is illegal where it stands.
int legalLineLength(const PathMove* line, int limit);
// The same, ending also at a move after which the game is drawn by rule (the
// fifty-move draw, counted on from a set-up's halfmove clock, or a third
// occurrence): a tournament manager rejects a line that plays on.
int reportableLineLength(const PathMove* line, int limit);
// The first legal move of the position, or a move with from 0 when none.
Move firstLegalMove();

// Works out the record's budget, iteration limit and depth-only flag from
// what a UCI "go" put in it (clock, increment, moves to go, move time,
// depth, nodes, mate, infinite), the way the xboard commands set them from
// "sd", "st", "level" and "time"; the clock is noted for the lag measure.
void prepareGoLimits(SearchLimits& limits);

// The engine's latest search: what think gave back, owned by the game. Its
// score is the next search's first window and the adjudication's view;
// the front ends read the move, the line and the reply from it.
SearchResult& engineResult();

// The search that runs (a ponder search whose move was just played) takes
// these limits from now, their clock fields worked out at the given ply.
void retimeEngineSearch(SearchLimits& limits, int ply);

// After a root without a legal move the next search stops after its first
// root move; a new position given by the GUI clears that.
void clearPendingMoveNow();

// The best move of a short search of the side to move (a few plies, well
// under a second), the game left as it was: its result, the flags and the
// castling incentive the searches keep. From 0 when there is no legal move.
Move shortSearchMove();

// The endgame test before each of the engine's searches: true at the moment
// both sides' material first falls to the endgame's (the flag is then set).
bool endgameReachedNow();

// The engine's turn in the current position: the move's time limits from
// the record's clock fields, then the search, watching the input through the
// front end's classifier. With waitingLinesQueued, lines already waiting
// when it starts are the command loop's and never stop it (xboard: a script
// piped in); otherwise the classifier sees them too (UCI: a "stop" sent at
// once). engineResult() holds what it found.
const SearchResult& thinkForEngine(SearchLimits& limits, bool waitingLinesQueued);
// The search alone, for the side to move (analysis, pondering, and the turn
// above), with the limits as they are.
const SearchResult& searchPosition(SearchLimits& limits);

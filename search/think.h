// Iterative deepening at the root.
#pragma once
#include <cstdint>

#include "core/types.h"

// Written by think: the clock value at which the root stops, and the highest
// iteration allowed, which each search may change and later ones keep.
extern int64_t deadline;
extern int depthCap;

// Written by think: set when the root had no legal move, a move-now request
// for the next search (it stops after its first root move), which clears it.
extern uint8_t moveNowRequest;
// Written by think: the root had no legal move (bestMove.from is 0); the
// driver then ends the game.
extern uint8_t noLegalMove;

// Written by think: the reply the played line expects (the second move of
// the best line), from 0 when the line has none; what to ponder on.
extern Move expectedReply;

// Written by the front end: when not 0, the root searches only these of its
// moves (UCI's searchmoves); nothing else of the search changes.
extern Move rootMovesAllowed[kMaxMoves];
extern int rootMovesAllowedCount;

// The search that runs is given its time limits from now on: the root's
// deadline from timeBudget, budgetCap and hardTimeLimit, as at its start, and
// the hard limit inside the tree (a ponder search whose move was played).
void retimeSearch();

// Searches the position for the side to move, which the caller has made
// engineSide (move texts and the castling bonus depend on it).
void think(int8_t limit, Move& bestMoveOut, int16_t& bestScoreOut);

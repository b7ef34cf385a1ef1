// What a search is given and what it gives back: a front end's parser fills
// one SearchLimits, the driver's time control works out its clock fields,
// the search's root and stop test read it; the search hands one
// SearchResult back. Nothing else carries a search's limits or its result.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "search/searchstate.h"

constexpr int kMaxLines = 256;  // MultiPV's range: 1 to this

struct SearchLimits {
  // What the front end's command said; -1 or 0 for "none".
  int64_t clockMs = -1;      // the engine's clock
  int64_t incrementMs = 0;
  int movesToGo = 0;         // 0: no control in sight (xboard's "level" session counts)
  int64_t moveTimeMs = -1;   // a fixed time for this move
  int depth = 0;             // plies, 0: no limit
  uint64_t nodes = 0;        // the first thread's nodes, 0: no limit
  int mate = 0;              // moves: stop once a mate this short is proven
  Move allowed[kMaxMoves];   // when allowedCount is not 0, the root searches only these
  int allowedCount = 0;
  bool infinite = false;     // until the front end stops it
  bool ponder = false;       // on the opponent's time, until a ponder hit retimes it
  int lines = 1;             // root moves to find with exact scores, best first

  // Worked out by the driver from the above and the game's clock, in
  // milliseconds from the search's start: the root aims at budgetMs, never
  // beyond budgetCapMs, and nothing passes hardLimitMs.
  int budgetMs = 0;
  int64_t budgetCapMs = kNoTimeLimit;
  int64_t hardLimitMs = kNoTimeLimit;
  int iterationLimit = 96;   // the deepest iteration (the depth limit as the root counts it)
  bool depthOnly = false;    // no default move time: a depth, the nodes or the front end ends it

  // Carried from the previous search by the driver: its score is the first
  // window's centre (the helpers start at depth 2 around it), and after a
  // root without a legal move the next search stops after its first root move.
  int16_t scoreGuess = 0;
  bool stopAfterFirstMove = false;
};

// A root move as the search left it: exact scores for the first `lines` of
// the limits, best first; the rest are ordered but unscored.
constexpr int kResultLineMoves = 32;
struct RootMoveResult {
  Move move;
  int16_t score;
  bool scored;
  uint8_t lineLength;            // moves of line, the root move first
  Move line[kResultLineMoves];
};

struct SearchResult {
  Move move;          // from 0 when there is none (no legal move, a depth of 0)
  int16_t score;
  Move ponder;        // the reply the line expects, from 0 when it has none
  int depth;          // the last iteration started
  uint64_t nodes;     // all threads'
  bool noLegalMove;
  bool abandoned;     // a line of input ended the turn: play no move
  int lineCount;      // root moves with an exact score (at most the limits' lines)
  uint16_t rootCount;
  RootMoveResult root[kMaxMoves];
};

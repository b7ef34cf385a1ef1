// What one searching thread writes as it searches: the stop and the clock
// watch, the counters, the root's lines, the path-move pool, the history
// and the table's counters. Each thread has its own (search); a fresh record
// is a clean state.
#pragma once
#include <cstdint>

#include "core/types.h"

constexpr int64_t kNoTimeLimit = INT64_MAX / 4;
// Nodes between two looks at the clock: well under a millisecond of search.
constexpr int32_t kNodesPerClockCheck = 1024;

struct PathMove;
struct PathBlock;

struct SearchState {
  // 0 for the main thread, which reads the clock and the input and reports;
  // a helper of the parallel search its number from 1.
  int threadIndex;

  // Written by think at the start of a search, then by the tree as it goes
  // (stopFlag also by the clock watch).
  uint8_t stopFlag;
  uint16_t startPly;
  uint32_t nodeCount, interiorCount, leafCount, nodeCredit, illegalTableMoves, quiesCount;

  // Written by think, read by the thinking lines.
  double searchStartTime;
  PathMove* rootLines[kMaxMoves];
  uint8_t shortestMateFound;
  int currentDepth;   // the iteration being searched
  uint16_t rootPly;   // the root's game ply
  uint16_t maxPly;    // the deepest game ply a node of this search reached (seldepth)

  // The clock watch: written by think at the start, by treeMustStop during
  // the search.
  int64_t hardDeadline = kNoTimeLimit;           // clock value of the hard limit
  int32_t clockCountdown = kNodesPerClockCheck;  // nodes left before the next look
  uint64_t nodeLimit = UINT64_MAX;               // nodeCount at which the tree stops
  int64_t nextProgressMs = 0;                    // clock value of the next progress report
  uint8_t searchInterrupted;                     // the tree was stopped half-way
  uint8_t turnAbandoned;                         // by a line that ends the turn: play no move

  // The path-move pool, written by newPathMove and freeLine. Records come
  // from blocks that are never returned while the thread searches: a freed
  // record goes on the free list and is handed out again, so the tree costs
  // no heap call once its lines have grown to their size.
  uint16_t allocatedPathMoves;
  PathBlock* blocks;        // every block of the pool
  PathMove* freeRecords;
  int unusedInBlock;        // records of the newest block never handed out

  // Written by addHistory; think clears it at the start of every search.
  uint16_t historyTable[2][153][153];

  // Written by the table's probe and store; think clears them.
  uint32_t ttReads, ttHits, ttWrites, ttCollisions;

  // Draw flags set and cleared at every node, read by nothing: the claims
  // read the game record.
  uint8_t repetitionDraw, fiftyMoveDraw;
};
extern thread_local constinit SearchState search;

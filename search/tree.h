// The lines of path moves the search builds, and the state all parts of one
// search share: the root ply, the stop flag and the counters.
#pragma once
#include <cstdint>

#include "core/types.h"

struct PathMove {
  char text[10];
  Move move;
  PathMove* next;
};

// Written by newPathMove and freeLine.
extern uint16_t allocatedPathMoves;

PathMove* newPathMove();       // ends the program when the heap is exhausted
void freeLine(PathMove* line);
// The "." mark on the first record of a capture line, and its removal.
void markCaptureLine(PathMove* line);
void unmarkCaptureLine(PathMove* line);

// Written by think at the start of a search, then by the tree as it goes
// (stopFlag also by the clock watch).
extern uint8_t stopFlag;
extern uint16_t startPly;
extern uint32_t nodeCount, interiorCount, leafCount, nodeCredit, illegalTableMoves, quiesCount;

// Written by think, read by the thinking lines.
extern double searchStartTime;
extern PathMove* rootLines[kMaxMoves];
extern uint8_t shortestMateFound;

// The alpha-beta node search and its lines of path moves.
#pragma once
#include <cstdint>

#include "core/types.h"

struct PathMove {
  char text[10];
  Move move;
  PathMove* next;
};

extern uint16_t allocatedPathMoves;
extern uint8_t stopFlag;
extern uint16_t startPly;
extern uint32_t nodeCount, interiorCount, leafCount, nodeCredit, illegalTableMoves, quiesCount;

PathMove* newPathMove();       // ends the program when the heap is exhausted
void freeLine(PathMove* line);
int16_t searchNode(int8_t depth, int16_t alpha, int16_t beta, PathMove*& pvSlot);

// The quick test a move from the table must pass before the search plays it.
bool tableMoveIsSane(const Move& move);
// The "." mark on the first record of a capture line, and its removal.
void markCaptureLine(PathMove* line);
void unmarkCaptureLine(PathMove* line);

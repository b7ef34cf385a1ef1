// Iterative deepening at the root.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "search/node.h"

extern int64_t deadline;
extern double searchStartTime;
extern int depthCap;
extern PathMove* rootLines[kMaxMoves];
extern uint8_t shortestMateFound;

void think(int8_t limit, Move& bestMoveOut, int16_t& bestScoreOut);

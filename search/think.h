// Iterative deepening at the root.
#pragma once
#include <cstdint>

#include "core/types.h"

extern int64_t deadline;
extern int depthCap;

void think(int8_t limit, Move& bestMoveOut, int16_t& bestScoreOut);

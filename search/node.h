// The alpha-beta node search.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "search/tree.h"


int16_t searchNode(int8_t depth, int16_t alpha, int16_t beta, PathMove*& pvSlot);

// The quick test a move from the table must pass before the search plays it.
bool tableMoveIsSane(const Move& move);

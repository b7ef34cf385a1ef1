// Move ordering: the better-than relation, the lazy heap, the root sort and
// the history counters.
#pragma once
#include <cstdint>

#include "board/types.h"

extern uint16_t historyTable[2][153][153];

bool better(const Move& a, const Move& b);
void siftDown(Move* list, int start, int last);
void siftDownWorst(Move* list, int start, int last);
void sortRootMoves(Move* list, int count);
void addHistory(const Move& move, int depth);

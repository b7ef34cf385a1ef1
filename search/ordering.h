// Move ordering: the better-than relation, the lazy heap, the root sort and
// the history counters.
#pragma once
#include <cstdint>

#include "board/types.h"

extern uint16_t historyTable[2][153][153];

bool better(const Move& a, const Move& b);
void siftDown(Move* list, int start, int last);
void siftDownWorst(Move* list, int start, int last);
// Lazy best-first order of an interior list of count moves: after
// prepareLazyOrder, for i = count - 1 down to 0: if i > 0 siftDown(list, 0, i);
// search list[0]; then if i > 0 copy list[i] to position 0.
void prepareLazyOrder(Move* list, int count);
void sortRootMoves(Move* list, int count);
void addHistory(const Move& move, int depth);

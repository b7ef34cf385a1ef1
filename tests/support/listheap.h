// The lazy best-first order on the move list itself, by better(): the
// reference the search's word-per-move order (MoveOrder) must follow step
// for step.
#pragma once

#include "core/types.h"

// Max-heap sift-down by better() over list[start..last]; on equality the
// left child stays, and a child rises only when strictly better.
void siftDown(Move* list, int start, int last);
// Lazy best-first order of an interior list of count moves: after
// prepareLazyOrder, for i = count - 1 down to 0: if i > 0 siftDown(list, 0, i);
// search list[0]; then if i > 0 copy list[i] to position 0.
void prepareLazyOrder(Move* list, int count);

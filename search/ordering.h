// Move ordering: the better-than relation, the lazy heap, the root sort and
// the history counters.
#pragma once
#include <cstdint>

#include "core/types.h"


bool better(const Move& a, const Move& b);
// The heap step with the worst move on top, for the root sort.
void siftDownWorst(Move* list, int start, int last);

// The lazy best-first order of an interior list, kept in a word per move
// beside the list, which stays as generated: the move's rank (bits 39 and
// up), then bits 23-38, then its place in the list as a place in the heap's
// preorder (bits 9-22), then its place in the list itself (bits 0-8). The
// heap steps are exactly those of the plain heap of better() on the list
// itself (whose sift-down the tests keep as the reference), so the moves come
// out in the same order.
// Bits 23-38 hold the history slot from * 153 + to, whose counter is read at
// every step, since the search below a move may change it; where none can
// change while the list is searched (fixedHistory: the capture search, and
// nodes of depth 2 or less, below which no node of the same side adds
// history) they hold the counter itself, and the first move is taken without
// building the heap (the largest word names it), which is built only if a
// second move is wanted.
using OrderEntry = uint64_t;
struct MoveOrder {
  OrderEntry entries[kMaxMoves + 1];  // one past the heap is a zero word
  const Move* list;
  int count;
  int firstIndex;      // place of the first move when taken before the heap is built, or -1
  bool fixedHistory;
  bool buildPending;
  Square rankedFor;    // the recapture square (lastMoveTo) the ranks were made with
};
void startMoveOrder(MoveOrder& order, const Move* list, int count, bool fixedHistory);
// The move to search at step i, for i = count - 1 down to 0 in turn.
const Move& nextOrderedMove(MoveOrder& order, int i);
// The place in the list of the move an entry stands for.
int entryIndex(OrderEntry e);
void sortRootMoves(Move* list, int count);
void addHistory(const Move& move, int depth);

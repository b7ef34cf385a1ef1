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

// The same lazy order kept in a word per move beside the list, which stays as
// generated: the move's rank (bits 32 and up), its history slot
// from * 153 + to (bits 16-31) and its place in the list (bits 0-15). The
// heap steps are exactly those of siftDown on the list itself, so the moves
// come out in the same order; history counters are still read at every step,
// since the search below a move may change them. Use: prepareOrderEntries,
// then for i = count - 1 down to 0: if i > 0 siftDownEntries(entries, 0, i);
// search list[entryIndex(entries[0])]; then if i > 0 copy entries[i] to 0.
using OrderEntry = uint64_t;
void prepareOrderEntries(const Move* list, int count, OrderEntry* entries);
// Ranks again entries 0..last, for a list whose recapture square (lastMoveTo)
// has changed since the entries were made.
void rerankOrderEntries(const Move* list, int last, OrderEntry* entries);
void siftDownEntries(OrderEntry* entries, int start, int last);
inline int entryIndex(OrderEntry e) { return static_cast<int>(e & 0xFFFF); }
void sortRootMoves(Move* list, int count);
void addHistory(const Move& move, int depth);

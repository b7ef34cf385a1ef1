#include "search/ordering.h"

#include "board/position.h"

uint16_t historyTable[2][153][153];

namespace {

// The relation as a lexicographic key: rankKey holds everything but the
// history counter, which decides only between equal ranks. A recapture
// outranks everything and is then ranked by its mover alone; any other move
// by what it gains (promoted piece, then the piece taken); then all moves by
// the cheaper mover (the colour bit is the same for all moves compared).
inline uint32_t rankKey(const Move& m, Square lastTo) {
  const uint32_t mover = 255u - board[m.from];
  if (m.to == lastTo) return (1u << 24) | mover;
  return (uint32_t{m.promotion} << 16) | (uint32_t{m.captured} << 8) | mover;
}

}  // namespace

bool better(const Move& a, const Move& b) {
  const uint32_t rankA = rankKey(a, lastMoveTo), rankB = rankKey(b, lastMoveTo);
  if (rankA != rankB) return rankA > rankB;
  return historyTable[sideToMove][a.from][a.to] > historyTable[sideToMove][b.from][b.to];
}

void siftDownWorst(Move* list, int start, int last) {
  const Move x = list[start];
  int i = start;
  for (;;) {
    int k = 2 * i + 1;
    if (k > last) break;
    if (k + 1 <= last && better(list[k], list[k + 1])) ++k;
    if (!better(x, list[k])) break;
    list[i] = list[k];
    i = k;
  }
  list[i] = x;
}

void sortRootMoves(Move* list, int count) {
  if (count < 2) return;
  for (int k = count / 2 - 1; k >= 1; --k) siftDownWorst(list, k, count - 1);
  for (int last = count - 1; last >= 1; --last) {
    siftDownWorst(list, 0, last);
    const Move worst = list[0];
    list[0] = list[last];
    list[last] = worst;
  }
}

void addHistory(const Move& move, int depth) {
  if (move.flags & flagCapture) return;
  // 2^(depth mod 32) modulo 65536: results of depth 16 to 31 add nothing.
  uint16_t& counter = historyTable[sideToMove][move.from][move.to];
  counter = static_cast<uint16_t>(counter + ((1u << (static_cast<unsigned>(depth) & 31)) & 0xFFFF));
}

namespace {

inline uint32_t entryRank(OrderEntry e) { return static_cast<uint32_t>(e >> 32); }
inline uint32_t entrySlot(OrderEntry e) { return static_cast<uint32_t>(e >> 16) & 0xFFFF; }
// Rank and fixed counter together: one comparison of these decides.
inline uint64_t entryKey(OrderEntry e) { return e >> 16; }

inline const uint16_t* historyRow() { return &historyTable[sideToMove][0][0]; }

// The plain heap's sift-down step for step, on entries with history slots.
void siftDownLive(OrderEntry* entries, int start, int last) {
  const uint16_t* history = historyRow();
  const OrderEntry x = entries[start];
  const uint32_t xRank = entryRank(x);
  int i = start;
  for (;;) {
    int k = 2 * i + 1;
    if (k > last) break;
    OrderEntry child = entries[k];
    if (k + 1 <= last) {
      const OrderEntry right = entries[k + 1];
      // On equality the left child stays.
      if (entryRank(right) > entryRank(child) ||
          (entryRank(right) == entryRank(child) && history[entrySlot(right)] > history[entrySlot(child)])) {
        ++k;
        child = right;
      }
    }
    // A child rises only when it is strictly better than x.
    if (entryRank(child) < xRank || (entryRank(child) == xRank && history[entrySlot(child)] <= history[entrySlot(x)]))
      break;
    entries[i] = child;
    i = k;
  }
  entries[i] = x;
}

// The same on entries with fixed counters.
void siftDownFixed(OrderEntry* entries, int start, int last) {
  const OrderEntry x = entries[start];
  const uint64_t xKey = entryKey(x);
  int i = start;
  for (;;) {
    int k = 2 * i + 1;
    if (k > last) break;
    OrderEntry child = entries[k];
    if (k + 1 <= last && entryKey(entries[k + 1]) > entryKey(child)) child = entries[++k];
    if (entryKey(child) <= xKey) break;
    entries[i] = child;
    i = k;
  }
  entries[i] = x;
}

inline void siftDownOrder(MoveOrder& order, int start, int last) {
  if (order.fixedHistory)
    siftDownFixed(order.entries, start, last);
  else
    siftDownLive(order.entries, start, last);
}

// The heap built (position 0 left to the first step) and the first step's sift.
void buildOrder(MoveOrder& order) {
  const int count = order.count;
  if (count > 3)
    for (int k = count / 2 - 1; k >= 1; --k) siftDownOrder(order, k, count - 1);
  if (count > 1) siftDownOrder(order, 0, count - 1);
}

}  // namespace

void startMoveOrder(MoveOrder& order, const Move* list, int count, bool fixedHistory) {
  const Square lastTo = lastMoveTo;
  const uint16_t* history = historyRow();
  order.list = list;
  order.count = count;
  order.fixedHistory = fixedHistory;
  order.rankedFor = lastTo;
  order.firstIndex = -1;
  OrderEntry* entries = order.entries;
  if (!fixedHistory) {
    for (int k = 0; k < count; ++k)
      entries[k] = uint64_t{rankKey(list[k], lastTo)} << 32 | uint64_t{list[k].from * 153u + list[k].to} << 16 |
                   static_cast<uint64_t>(k);
    buildOrder(order);
    order.buildPending = false;
    return;
  }
  int best = 0;
  bool unique = true;
  uint64_t bestKey = 0;
  for (int k = 0; k < count; ++k) {
    const Move& m = list[k];
    const OrderEntry e = uint64_t{rankKey(m, lastTo)} << 32 | uint64_t{history[m.from * 153u + m.to]} << 16 |
                         static_cast<uint64_t>(k);
    entries[k] = e;
    if (k == 0 || entryKey(e) > bestKey) {
      bestKey = entryKey(e);
      best = k;
      unique = true;
    } else if (entryKey(e) == bestKey) {
      unique = false;
    }
  }
  if (unique && count > 1) {
    order.firstIndex = best;
    order.buildPending = true;
  } else {
    buildOrder(order);
    order.buildPending = false;
  }
}

const Move& nextOrderedMove(MoveOrder& order, int i) {
  const int count = order.count;
  if (i == count - 1) {
    if (order.firstIndex >= 0) return order.list[order.firstIndex];
    return order.list[entryIndex(order.entries[0])];
  }
  if (order.buildPending) {  // the steps the first take went without
    buildOrder(order);
    order.buildPending = false;
  }
  OrderEntry* entries = order.entries;
  entries[0] = entries[i + 1];  // the last of the heap takes the place of the move taken
  if (i > 0) {
    if (lastMoveTo != order.rankedFor) {  // only the root's capture search can see it change
      const Square lastTo = lastMoveTo;
      for (int k = 0; k <= i; ++k)
        entries[k] = uint64_t{rankKey(order.list[entryIndex(entries[k])], lastTo)} << 32 | (entries[k] & 0xFFFFFFFFu);
      order.rankedFor = lastTo;
    }
    siftDownOrder(order, 0, i);
  }
  return order.list[entryIndex(entries[0])];
}

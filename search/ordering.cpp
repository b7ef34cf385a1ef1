#include "search/ordering.h"
#include "search/searchstate.h"

#include <cstddef>
#include <cstring>

#include "board/position.h"


namespace {

// The relation as a lexicographic key: rankKey holds everything but the
// history counter, which decides only between equal ranks. A recapture
// outranks everything and is then ranked by its mover alone; any other move
// by what it gains (promoted piece, then the piece taken); then all moves by
// the cheaper mover (the colour bit is the same for all moves compared).
// The captured and promotion bytes are read as one little-endian pair.
static_assert(offsetof(Move, promotion) == offsetof(Move, captured) + 1 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the promoted piece is the byte after the piece taken");
inline uint32_t rankKey(const Move& m, Square lastTo) {
  const uint32_t mover = pos.board[m.from] ^ 255u;
  uint16_t gains;
  std::memcpy(&gains, reinterpret_cast<const unsigned char*>(&m) + offsetof(Move, captured), sizeof gains);
  const uint32_t gain = m.to == lastTo ? (1u << 24) : uint32_t{gains} << 8;
  return gain | mover;
}

}  // namespace

bool better(const Move& a, const Move& b) {
  const uint32_t rankA = rankKey(a, pos.lastMoveTo), rankB = rankKey(b, pos.lastMoveTo);
  if (rankA != rankB) return rankA > rankB;
  return search.historyTable[pos.sideToMove][a.from][a.to] > search.historyTable[pos.sideToMove][b.from][b.to];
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
  uint16_t& counter = search.historyTable[pos.sideToMove][move.from][move.to];
  counter = static_cast<uint16_t>(counter + ((1u << (static_cast<unsigned>(depth) & 31)) & 0xFFFF));
}

namespace {

// The entry's fields, from the top: rank (25 bits), history slot or counter
// (16), preorder code (14), place in the list (9).
constexpr int kIndexBits = 9, kCodeBits = 14, kCounterShift = kIndexBits + kCodeBits, kRankShift = kCounterShift + 16;
static_assert(kMaxMoves <= (1 << kIndexBits), "a place in the list fits its field");
// Everything below the counter: an entry whose word exceeds x | kBelowCounter
// has a larger key (rank and counter) than x.
constexpr OrderEntry kBelowCounter = (OrderEntry{1} << kCounterShift) - 1;
constexpr OrderEntry kBelowRank = (OrderEntry{1} << kRankShift) - 1;

inline uint32_t entryRank(OrderEntry e) { return static_cast<uint32_t>(e >> kRankShift); }
inline uint32_t entrySlot(OrderEntry e) { return static_cast<uint32_t>(e >> kCounterShift) & 0xFFFF; }

inline const uint16_t* historyRow() { return &search.historyTable[pos.sideToMove][0][0]; }

// The code is a place's place in the heap's preorder (node, left subtree,
// right subtree), reversed so that the larger code comes first: the path bits
// from the root left-aligned in 10 bits, then the path length, which puts a
// node before its leftmost descendants. The heap built on a list and sifted
// once has on top the first, in this preorder, of the moves of the best key (a
// node stays above children no better, a left child stays above an equal
// right one), so the largest word of a list names its first move without
// building the heap.
constexpr int kPathBits = 10;
static_assert(kMaxMoves < (1 << kPathBits) && kPathBits + 4 == kCodeBits, "a heap place fits the code");

constexpr OrderEntry lowBits(int index) {
  const unsigned node = static_cast<unsigned>(index) + 1;
  unsigned length = 0;
  while ((node >> length) != 0) ++length;
  const unsigned code = (1u << kCodeBits) - 1 - (((node << (kPathBits - length)) << 4) | length);
  return OrderEntry{code} << kIndexBits | static_cast<unsigned>(index);
}

struct LowBitsTable {
  OrderEntry bits[kMaxMoves];
};
constexpr LowBitsTable makeLowBits() {
  LowBitsTable t{};
  for (int k = 0; k < kMaxMoves; ++k) t.bits[k] = lowBits(k);
  return t;
}
constexpr LowBitsTable kLowBits = makeLowBits();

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

// The same on entries with fixed counters, where entries[last + 1] is a zero
// word, below every move, so that the right child needs no bound check.
void siftDownFixed(OrderEntry* entries, int start, int last) {
  const OrderEntry x = entries[start];
  const OrderEntry xTop = x | kBelowCounter;
  int i = start;
  for (;;) {
    int k = 2 * i + 1;
    if (k > last) break;
    OrderEntry child = entries[k];
    const OrderEntry right = entries[k + 1];
    if (right > (child | kBelowCounter)) {
      child = right;
      ++k;
    }
    if (child <= xTop) break;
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
  order.entries[count] = 0;
  if (count > 3)
    for (int k = count / 2 - 1; k >= 1; --k) siftDownOrder(order, k, count - 1);
  if (count > 1) siftDownOrder(order, 0, count - 1);
}

inline OrderEntry rankBits(const Move& m, Square lastTo) { return OrderEntry{rankKey(m, lastTo)} << kRankShift; }

}  // namespace

int entryIndex(OrderEntry e) { return static_cast<int>(e & ((1u << kIndexBits) - 1)); }

void startMoveOrder(MoveOrder& order, const Move* list, int count, bool fixedHistory) {
  const Square lastTo = pos.lastMoveTo;
  order.list = list;
  order.count = count;
  order.fixedHistory = fixedHistory;
  order.rankedFor = lastTo;
  order.firstIndex = 0;
  order.buildPending = true;
  if (count < 2) return;  // nothing to order, and no second move to ask for
  OrderEntry* entries = order.entries;
  if (!fixedHistory) {
    for (int k = 0; k < count; ++k)
      entries[k] = rankBits(list[k], lastTo) | OrderEntry{list[k].from * 153u + list[k].to} << kCounterShift |
                   kLowBits.bits[k];
    buildOrder(order);
    order.firstIndex = -1;
    order.buildPending = false;
    return;
  }
  // The heap is built only if a second move is wanted.
  const uint16_t* history = historyRow();
  OrderEntry top = 0;
  for (int k = 0; k < count; ++k) {
    const Move& m = list[k];
    const OrderEntry e =
        rankBits(m, lastTo) | OrderEntry{history[m.from * 153u + m.to]} << kCounterShift | kLowBits.bits[k];
    entries[k] = e;
    if (e > top) top = e;
  }
  order.firstIndex = entryIndex(top);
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
  entries[i + 1] = 0;
  if (i > 0) {
    if (pos.lastMoveTo != order.rankedFor) {  // only the root's capture search can see it change
      const Square lastTo = pos.lastMoveTo;
      for (int k = 0; k <= i; ++k)
        entries[k] = rankBits(order.list[entryIndex(entries[k])], lastTo) | (entries[k] & kBelowRank);
      order.rankedFor = lastTo;
    }
    siftDownOrder(order, 0, i);
  }
  return order.list[entryIndex(entries[0])];
}

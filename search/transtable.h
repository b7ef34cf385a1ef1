// The two-level transposition table with its keep methods.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/types.h"

struct TtEntry {
  uint32_t lockWord;  // flag bits 0-1, depth bits 2-6, key low-word bits from nrTtBits up
  uint32_t keyHigh;   // the key's high word xor the other fields: a check against torn entries
  uint32_t moveWord;  // value+16000, move kind, promotion, to, from
  uint32_t subtreeNodes;
  uint8_t stamp;
};
static_assert(sizeof(TtEntry) == 20, "TtEntry is 20 bytes");

constexpr uint8_t boundExact = 1;
constexpr uint8_t boundUpper = 2;
constexpr uint8_t boundLower = 3;

enum KeepMethod : uint8_t { keepNew = 0, keepOld = 1, keepDeep = 2, keepBig1 = 3, keepBigAll = 4 };

// A successful probe, unpacked.
struct TtHit {
  uint8_t bound;
  uint8_t depth;
  int16_t value;  // mate values already converted to the root's view
  Move move;
  uint32_t nodes;
};

// Written by initTransTable (the switches and the keep method from the
// settings), the table by ttStore.
extern uint8_t transpo, ref, twoLevelTable, ttValue, ttMove, useFlag, timeStamp;
extern uint8_t keepMethod;
extern int ageLimit;
extern int nrTtBits;
extern TtEntry* transTable;

// Written by buildPackingTables: how moves are packed into an entry.
extern uint8_t squareIndex64[153];
extern Square indexSquare64[64];
extern uint8_t moveKindIndex[64];
extern uint8_t moveKindFlags[8];
extern uint8_t promotionIndex[128];
extern PieceCode promotionPiece[4];

// The sizes a table may take, in bits of its full entry count: the smallest
// the entry's fields allow, and the largest the 32-bit index words address.
constexpr int kSmallestTableBits = 16;
constexpr int kLargestTableBits = 31;
// Above this a cleared table is given fresh memory instead of being zeroed.
constexpr size_t kLargestClearedInPlace = size_t{256} << 20;

// The bits of the largest table that fits in this many megabytes (at least
// the smallest, at most the largest).
constexpr int largestTableBitsWithin(uint64_t megabytes) {
  int bits = kSmallestTableBits;
  while (bits < kLargestTableBits && (uint64_t{1} << (bits + 1)) * sizeof(TtEntry) <= megabytes << 20) ++bits;
  return bits;
}

// Builds the table of settings.requestedTtBits entries (the largest the
// system gives, by halves, when it cannot give that many); false when its
// index is too narrow for the entries' depth field (fewer than kMinTtBits
// bits), which the table cannot be used with.
constexpr int kMinTtBits = 7;
bool initTransTable();
// Empties every slot of the table as it stands (bench and tests: a fresh table
// without the start-up lines).
void clearTransTable();
// A new, empty table of 2^nrTtBits entries (the full size, before
// initTransTable halves nrTtBits) in place of the old one: fresh memory, so
// nothing is cleared and its pages are taken as the search touches them.
void allocTransTable();
void buildPackingTables();
bool ttProbe(uint64_t key, TtHit& hit);

// Asks the memory system for both slots of the key ahead of its probe (a
// 20-byte entry may straddle two cache lines); only a hint, it changes nothing.
inline void ttPrefetch(uint64_t key) {
#if defined(__GNUC__)
  const uint32_t size = uint32_t{1} << nrTtBits;
  const char* first = reinterpret_cast<const char*>(&transTable[static_cast<uint32_t>(key) & (size - 1)]);
  const char* partner = first + std::size_t{size} * sizeof(TtEntry);
  __builtin_prefetch(first);
  __builtin_prefetch(first + sizeof(TtEntry) - 1);
  __builtin_prefetch(partner);
  __builtin_prefetch(partner + sizeof(TtEntry) - 1);
#else
  (void)key;
#endif
}

void ttStore(uint64_t key, int depth, uint8_t flag, int16_t value, const Move& move, uint32_t nodes);
uint32_t countFilledEntries();
// Per mille of the table in use, from its first thousand slots.
int tablePermilleFilled();
double fillPercentage();
uint32_t expectedCollisions(uint32_t n);

#include "search/transtable.h"
#include "search/searchstate.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "config/settings.h"
#include "core/fatal.h"
#include "platform/platform.h"
#include "search/tree.h"

uint8_t transpo = 1, ref = 1, twoLevelTable = 1, ttValue = 1, ttMove = 1, useFlag = 1, timeStamp = 1;
uint8_t keepMethod = keepNew;
int ageLimit = 720;
int nrTtBits = 19;
TtEntry* transTable = nullptr;

uint8_t squareIndex64[153];
Square indexSquare64[64];
uint8_t moveKindIndex[64];
uint8_t moveKindFlags[8];
uint8_t promotionIndex[128];
PieceCode promotionPiece[4];

namespace {

// Entries of the block transTable points to, released with the size it was
// asked for.
size_t allocatedEntries = 0;

// Entries of the whole table (both levels).
uint32_t tableEntries() { return uint32_t{1} << (nrTtBits + 1); }

// The search threads share the table without a lock. Every field is read and
// written whole, as a relaxed atomic, and keyHigh holds the key's high word
// xor the entry's other fields: an entry whose fields come from two stores
// (one thread's store between another's reads) then fails the key check like
// an entry of another position, so no mixed entry is ever used. The check
// costs one thread nothing but the xor.
template <typename T>
inline T loadField(const T& field) {
  return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
template <typename T>
inline void storeField(T& field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

inline uint32_t checkWord(const TtEntry& e) { return e.lockWord ^ e.moveWord ^ e.subtreeNodes ^ e.stamp; }

// The entry's fields as stored (keyHigh still with its check).
inline TtEntry loadRaw(const TtEntry& slot) {
  TtEntry e;
  e.lockWord = loadField(slot.lockWord);
  e.keyHigh = loadField(slot.keyHigh);
  e.moveWord = loadField(slot.moveWord);
  e.subtreeNodes = loadField(slot.subtreeNodes);
  e.stamp = loadField(slot.stamp);
  return e;
}
inline void storeRaw(TtEntry& slot, const TtEntry& e) {
  storeField(slot.lockWord, e.lockWord);
  storeField(slot.keyHigh, e.keyHigh);
  storeField(slot.moveWord, e.moveWord);
  storeField(slot.subtreeNodes, e.subtreeNodes);
  storeField(slot.stamp, e.stamp);
}
// An entry with its key's high word in keyHigh, stored with the check.
inline void storeEntry(TtEntry& slot, TtEntry e) {
  e.keyHigh ^= checkWord(e);
  storeRaw(slot, e);
}

// True when the entry (as loaded) holds the position of the key: both the
// high word and the low-word bits above the index agree.
inline bool holdsKey(const TtEntry& e, uint32_t lo, uint32_t hi) {
  return (e.keyHigh ^ checkWord(e)) == hi && (e.lockWord >> nrTtBits) == (lo >> nrTtBits);
}

// holdsKey for a slot whose lockWord is already in e: the other fields are
// loaded only when the low word's bits agree (most entries of another
// position are told by them alone).
inline bool loadIfHolds(const TtEntry& slot, uint32_t lo, uint32_t hi, TtEntry& e) {
  if ((e.lockWord >> nrTtBits) != (lo >> nrTtBits)) return false;
  e.keyHigh = loadField(slot.keyHigh);
  e.moveWord = loadField(slot.moveWord);
  e.subtreeNodes = loadField(slot.subtreeNodes);
  e.stamp = loadField(slot.stamp);
  return (e.keyHigh ^ checkWord(e)) == hi;
}

inline void unpack(const TtEntry& e, TtHit& hit) {
  hit.bound = static_cast<uint8_t>(e.lockWord & 3);
  hit.depth = static_cast<uint8_t>((e.lockWord >> 2) & 31);
  int value = static_cast<int>(e.moveWord & 0x7FFF) - 16000;
  // Stored from the node's own view; the search wants distance from the root.
  int p = pos.gamePly - search.startPly;
  if (value >= 9900)
    value -= p;
  else if (value <= -9900)
    value += p;
  hit.value = static_cast<int16_t>(value);

  uint32_t w = e.moveWord;
  Move& m = hit.move;
  m.from = indexSquare64[w >> 26];
  m.to = indexSquare64[(w >> 20) & 63];
  m.flags = moveKindFlags[(w >> 15) & 7];
  m.promotion = (m.flags & flagPromotion) ? static_cast<PieceCode>(promotionPiece[(w >> 18) & 3] | pos.sideToMove) : 0;
  if (m.flags & flagCapture)
    m.captured = (m.flags & flagEnPassant) ? static_cast<PieceCode>((1 - pos.sideToMove) | pawnBit) : pos.board[m.to];
  else
    m.captured = 0;
  m.spare = 0;
  hit.nodes = e.subtreeNodes;
}

}  // namespace

namespace {

// A fresh block of 2^bits entries in place of the old one; false (and no
// table) when the system has no such block to give.
bool replaceTable(int bits) {
  const size_t entries = size_t{1} << bits;
  // A fresh block even for the same size: fresh memory is zero and a zero
  // lockWord is an empty slot, so nothing is written now. Clearing the old
  // block in place would fault in, there and then, every page no search has
  // touched yet: all of them when "edit" follows "new" (50 ms at 84 MB).
  releaseLargeBlock(transTable, allocatedEntries * sizeof(TtEntry));
  transTable = static_cast<TtEntry*>(allocateLargeBlock(entries * sizeof(TtEntry)));
  allocatedEntries = transTable != nullptr ? entries : 0;
  return transTable != nullptr;
}

}  // namespace

void allocTransTable() {
  // nrTtBits still holds the full size B while the table is built. A size
  // the system cannot give falls back by halves to the smallest; only when
  // even that fails is the engine out of memory.
  while (!replaceTable(nrTtBits)) {
    if (nrTtBits <= kSmallestTableBits) reportOutOfMemory();
    --nrTtBits;
  }
}

bool initTransTable() {
  transpo = ref = twoLevelTable = ttValue = ttMove = useFlag = timeStamp = 1;
  int bits = settings.requestedTtBits != 0 ? settings.requestedTtBits : 19;
  nrTtBits = bits;
  ageLimit = 720;
  if (settings.useNew)
    keepMethod = keepNew;
  else if (settings.useBig1)
    keepMethod = keepBig1;
  else if (settings.useBigAll)
    keepMethod = keepBigAll;
  else if (settings.useDeep)
    keepMethod = keepDeep;
  else if (settings.useOld)
    keepMethod = keepOld;

  allocTransTable();

  nrTtBits = nrTtBits - 1;
  // The depth lives in bits 2-6 of lockWord, so the index must cover them.
  return nrTtBits >= kMinTtBits;
}

void clearTransTable() {
  const size_t bytes = size_t{tableEntries()} * sizeof(TtEntry);
  if (bytes > kLargestClearedInPlace) {
    // A large table comes back as fresh memory, which is zero: clearing it
    // in place would hold the reply for seconds (4 GB takes about one).
    ++nrTtBits;
    allocTransTable();
    --nrTtBits;
    return;
  }
  // Whole entries, as a fresh table has them: whole-line stores, two to
  // three times as fast as a store to each lockWord.
  memset(transTable, 0, bytes);
}

int tablePermilleFilled() {
  if (transTable == nullptr) return 0;
  const uint32_t entries = tableEntries();
  const uint32_t sample = entries < 1000 ? entries : 1000;
  uint32_t filled = 0;
  for (uint32_t i = 0; i < sample; ++i)
    if (loadField(transTable[i].lockWord) & 3) ++filled;
  return static_cast<int>(filled * 1000 / sample);
}

void buildPackingTables() {
  for (int s = 0; s < 153; ++s) squareIndex64[s] = 0;
  for (int file = 1; file <= 8; ++file)
    for (int rank = 1; rank <= 8; ++rank) {
      Square s = makeSquare(file, rank);
      uint8_t index = static_cast<uint8_t>((file - 1) * 8 + (rank - 1));
      squareIndex64[s] = index;
      indexSquare64[index] = s;
    }

  constexpr uint8_t kinds[8] = {0, 1, 2, 4, 24, 16, 32, 48};
  for (int f = 0; f < 64; ++f) moveKindIndex[f] = 0;
  for (int k = 0; k < 8; ++k) {
    moveKindIndex[kinds[k]] = static_cast<uint8_t>(k);
    moveKindFlags[k] = kinds[k];
  }

  for (int p = 0; p < 128; ++p) {
    uint8_t index = 0;
    if (p & knightBit)
      index = 0;
    else if (p & bishopBit)
      index = 1;
    else if (p & rookBit)
      index = 2;
    else if (p & queenBit)
      index = 3;
    promotionIndex[p] = index;
  }
  promotionPiece[0] = knightBit;
  promotionPiece[1] = bishopBit;
  promotionPiece[2] = rookBit;
  promotionPiece[3] = queenBit;
}

bool ttProbe(uint64_t key, TtHit& hit) {
  const uint32_t lo = static_cast<uint32_t>(key);
  const uint32_t hi = static_cast<uint32_t>(key >> 32);
  const uint32_t size = uint32_t{1} << nrTtBits;
  const uint32_t i = lo & (size - 1);

  ++search.ttReads;
  TtEntry e;
  e.lockWord = loadField(transTable[i].lockWord);
  if ((e.lockWord & 3) == 0) return false;  // an empty first level ends the probe
  if (!loadIfHolds(transTable[i], lo, hi, e)) {
    ++search.ttReads;
    e.lockWord = loadField(transTable[i + size].lockWord);
    if ((e.lockWord & 3) == 0 || !loadIfHolds(transTable[i + size], lo, hi, e)) return false;
  }
  ++search.ttHits;
  unpack(e, hit);
  return true;
}

void ttStore(uint64_t key, int depth, uint8_t flag, int16_t value, const Move& move, uint32_t nodes) {
  const uint32_t lo = static_cast<uint32_t>(key);
  const uint32_t hi = static_cast<uint32_t>(key >> 32);
  const uint32_t size = uint32_t{1} << nrTtBits;
  const uint32_t mask = size - 1;
  const uint32_t i = lo & mask;

  ++search.ttWrites;

  // The table keeps values from the node's own view, so a mate found p plies
  // below the root is stored as a mate from this node.
  int stored = value;
  int p = pos.gamePly - search.startPly;
  if (stored >= 9900)
    stored += p;
  else if (stored <= -9900)
    stored -= p;

  TtEntry entry;
  uint32_t storedDepth = static_cast<uint32_t>(depth > 31 ? 31 : depth < 0 ? 0 : depth);
  entry.lockWord = (lo & ~mask) | (storedDepth << 2) | flag;
  entry.keyHigh = hi;
  entry.moveWord = static_cast<uint32_t>(stored + 16000) | (uint32_t{moveKindIndex[move.flags & 63]} << 15) |
                   (uint32_t{promotionIndex[move.promotion & 127]} << 18) | (uint32_t{squareIndex64[move.to]} << 20) |
                   (uint32_t{squareIndex64[move.from]} << 26);
  entry.subtreeNodes = nodes;
  entry.stamp = static_cast<uint8_t>(search.startPly);

  TtEntry& firstSlot = transTable[i];
  const TtEntry first = loadRaw(firstSlot);
  if ((first.lockWord & 3) == 0 || holdsKey(first, lo, hi)) {
    storeEntry(firstSlot, entry);
    return;
  }

  ++search.ttCollisions;
  TtEntry& partnerSlot = transTable[i + size];
  bool newTakesFirst = false;
  switch (keepMethod) {
    case keepDeep:
      newTakesFirst = static_cast<int>((first.lockWord >> 2) & 31) <= depth;
      break;
    case keepBig1:
    case keepBigAll:
      newTakesFirst = first.subtreeNodes <= nodes;
      break;
    default:  // New and Old: the first level keeps what it holds
      break;
  }
  if (newTakesFirst) {
    storeRaw(partnerSlot, first);  // its check moves with it
    storeEntry(firstSlot, entry);
  } else {
    storeEntry(partnerSlot, entry);
  }
}

uint32_t countFilledEntries() {
  uint32_t entries = tableEntries();
  uint32_t filled = 0;
  for (uint32_t i = 0; i < entries; ++i)
    if (loadField(transTable[i].lockWord) & 3) ++filled;
  return filled;
}

double fillPercentage() { return countFilledEntries() * 100.0 / tableEntries(); }

uint32_t expectedCollisions(uint32_t n) {
  double size = tableEntries();
  return static_cast<uint32_t>(n - size * (1.0 - std::exp(-(n / size))));
}

/*
 * Fills the random 64-bit keys that make and unmake combine by XOR into a position's key, and
 * tests them for duplicates. The generator's state and the tables are globals: seedRandom sets the
 * state, nextRandom advances it, and fillHashKeys draws from it through newKey. Seeding must
 * therefore come before filling, and a refill makes every position key computed earlier stale. The
 * check flattens the tables into one list and counts each key in it.
 */
#include "board/keytables.h"

#include <ctime>

#include "board/report.h"

uint64_t pawnHashTable[2][153];
uint64_t knightHashTable[2][153];
uint64_t bishopHashTable[2][153];
uint64_t rookHashTable[2][153];
uint64_t queenHashTable[2][153];
uint64_t kingHashTable[2][153];
uint64_t castlingHashTable[2][2];
uint64_t enPassantHashTable[9];
uint64_t movedHash;

// The order must match pieceKindIndex, because GetHashTable picks a table by that index alone.
uint64_t* const hashTablesByKind[6] = {&pawnHashTable[0][0],   &knightHashTable[0][0],
                                       &bishopHashTable[0][0], &rookHashTable[0][0],
                                       &queenHashTable[0][0],  &kingHashTable[0][0]};

void reportWrongHashPiece(PieceCode code) {
  if (boardHooks.noPieceLookup) boardHooks.noPieceLookup(code, "GetHashTable");
}

namespace {

// The 48-bit linear congruential generator of the drand48 family, kept as
// three 16-bit words, least significant first.
uint16_t randState[3];
uint16_t randMultiplier[3];
uint16_t randAddend;

// Two statements fix the order of the draws; inside one expression the compiler could call them
// either way round, and a seed would no longer determine the keys.
uint64_t newKey() {
  uint64_t low = randomKeyWord();
  uint64_t high = randomKeyWord();
  return low | (high << 32);
}

}  // namespace

void seedRandom(uint32_t seed) {
  randState[0] = 0x330E;
  randState[1] = static_cast<uint16_t>(seed & 0xFFFF);
  randState[2] = static_cast<uint16_t>(seed >> 16);
  randMultiplier[0] = 0xE66D;
  randMultiplier[1] = 0xDEEC;
  randMultiplier[2] = 0x0005;
  randAddend = 11;
}

double nextRandom() {
  // The product modulo 2^48 is exact in 64-bit arithmetic; the result is the
  // new state scaled word by word, which equals state / 2^48 exactly.
  uint64_t x = static_cast<uint64_t>(randState[0]) | static_cast<uint64_t>(randState[1]) << 16 |
               static_cast<uint64_t>(randState[2]) << 32;
  uint64_t a = static_cast<uint64_t>(randMultiplier[0]) |
               static_cast<uint64_t>(randMultiplier[1]) << 16 |
               static_cast<uint64_t>(randMultiplier[2]) << 32;
  // Wrapping at 64 bits drops only multiples of 2^64, so the low 48 bits kept by the mask are
  // still right.
  x = (a * x + randAddend) & 0xFFFFFFFFFFFFull;
  randState[0] = static_cast<uint16_t>(x);
  randState[1] = static_cast<uint16_t>(x >> 16);
  randState[2] = static_cast<uint16_t>(x >> 32);
  return static_cast<double>(randState[0]) / 281474976710656.0 +
         static_cast<double>(randState[1]) / 4294967296.0 +
         static_cast<double>(randState[2]) / 65536.0;
}

// Draws lie below 1, so the word runs from 1 to 4294967294; a draw that truncates to 0 is
// repeated. Before seedRandom has run, state, multiplier and addend are all zero, every draw is 0
// and this loop never ends.
uint32_t randomKeyWord() {
  uint32_t w = 0;
  while (w == 0) w = static_cast<uint32_t>(nextRandom() * 4294967295.0);
  return w;
}

// The loop order decides which draw each entry gets, so reordering it changes the tables a given
// seed produces.
void fillHashKeys() {
  for (int kind = 0; kind < 6; ++kind) {
    uint64_t* table = hashTablesByKind[kind];
    for (int colour = 0; colour < 2; ++colour) {
      for (int s = 0; s < 153; ++s) table[colour * 153 + s] = 0;
      for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) table[colour * 153 + makeSquare(file, rank)] = newKey();
    }
  }
  enPassantHashTable[0] = 0;
  for (int file = 1; file <= 8; ++file) enPassantHashTable[file] = newKey();
  movedHash = newKey();
  for (int colour = 0; colour < 2; ++colour)
    for (int side = 0; side < 2; ++side) castlingHashTable[colour][side] = newKey();
}

void initHashKeys() {
  // The clock counts seconds, so two starts within the same second get identical keys.
  seedRandom(static_cast<uint32_t>(time(nullptr)));
  fillHashKeys();
}

namespace {

uint64_t allKeys[kKeyCount];
int allKeyCount;

void collectKeys() {
  allKeyCount = 0;
  for (int kind = 0; kind < 6; ++kind)
    for (int colour = 0; colour < 2; ++colour)
      for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file)
          allKeys[allKeyCount++] = hashTablesByKind[kind][colour * 153 + makeSquare(file, rank)];
  for (int file = 1; file <= 8; ++file) allKeys[allKeyCount++] = enPassantHashTable[file];
  allKeys[allKeyCount++] = movedHash;
  for (int colour = 0; colour < 2; ++colour)
    for (int side = 0; side < 2; ++side) allKeys[allKeyCount++] = castlingHashTable[colour][side];
}

// The key is itself in the list, so a count of 1 means no other entry shares it. Zero fails even
// when single, since XOR with it changes nothing.
bool unique(uint64_t key) {
  if (key == 0) return false;
  int count = 0;
  for (int i = 0; i < allKeyCount; ++i)
    if (allKeys[i] == key) ++count;
  return count == 1;
}

}  // namespace

// Both entries of an equal pair are reported. Each key is noted once, 768 + 8 + 1 + 4 = 781 in
// all, so clashes cannot overflow.
void checkHashKeys(KeyCheck& out) {
  collectKeys();
  out.count = 0;
  auto note = [&](uint64_t key, uint8_t table, uint8_t colour, uint8_t entry) {
    if (!unique(key)) out.clashes[out.count++] = {table, colour, entry};
  };
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      const Square s = makeSquare(file, rank);
      for (uint8_t kind = 0; kind < 6; ++kind) {
        note(hashTablesByKind[kind][White * 153 + s], kind, White, s);
        note(hashTablesByKind[kind][Black * 153 + s], kind, Black, s);
      }
    }
    note(enPassantHashTable[file], keyTableEnPassant, White, static_cast<uint8_t>(file));
  }
  note(movedHash, keyTableMoved, White, 0);
  for (uint8_t side = 0; side < 2; ++side) {
    note(castlingHashTable[White][side], keyTableCastling, White, side);
    note(castlingHashTable[Black][side], keyTableCastling, Black, side);
  }
}

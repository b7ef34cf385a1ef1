/*
 * Fills the hash key tables with pseudo-random 64-bit keys and can check that they differ.
 * seedRandom must run before anything draws a number, since the generator's words all start at
 * zero; initHashKeys does both steps in order. Each key is built from two 32-bit draws, so the
 * sequence of draws fixes which table entry gets which key. The check copies the filled tables
 * into one flat array and searches that.
 */
#include "eval/hashkeys.h"

#include <cstdio>
#include <ctime>

#include "board/keytables.h"
#include "core/types.h"

namespace {

// The 48-bit linear congruential generator of the drand48 family, kept as
// three 16-bit words, least significant first.
uint16_t randState[3];
uint16_t randMultiplier[3];
uint16_t randAddend;

// The draws stand in separate statements so that the low half is always drawn first; inside one
// expression the compiler could choose the order. Neither half can be zero, so no key is zero.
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

// Returns a value from 0 up to but not including 1. Before seedRandom the multiplier and addend
// are zero, so it would return 0 each time and randomKeyWord would never leave its loop.
double nextRandom() {
  // The product modulo 2^48 is exact in 64-bit arithmetic; the result is the
  // new state scaled word by word, which equals state / 2^48 exactly.
  uint64_t x = static_cast<uint64_t>(randState[0]) | static_cast<uint64_t>(randState[1]) << 16 |
               static_cast<uint64_t>(randState[2]) << 32;
  uint64_t a = static_cast<uint64_t>(randMultiplier[0]) |
               static_cast<uint64_t>(randMultiplier[1]) << 16 |
               static_cast<uint64_t>(randMultiplier[2]) << 32;
  // a * x may wrap at 2^64, which does no harm: 2^48 divides 2^64, so the low 48 bits kept by the
  // mask are still right.
  x = (a * x + randAddend) & 0xFFFFFFFFFFFFull;
  randState[0] = static_cast<uint16_t>(x);
  randState[1] = static_cast<uint16_t>(x >> 16);
  randState[2] = static_cast<uint16_t>(x >> 32);
  return static_cast<double>(randState[0]) / 281474976710656.0 +
         static_cast<double>(randState[1]) / 4294967296.0 +
         static_cast<double>(randState[2]) / 65536.0;
}

// Zero is drawn again because it marks an empty table entry. As nextRandom stays below 1, the
// largest result is 4294967294.
uint32_t randomKeyWord() {
  uint32_t w = 0;
  while (w == 0) w = static_cast<uint32_t>(nextRandom() * 4294967295.0);
  return w;
}

// The order of these loops decides the keys a given seed produces; reordering them changes every
// later key.
void fillHashKeys() {
  for (int kind = 0; kind < 6; ++kind) {
    uint64_t* table = hashTablesByKind[kind];
    for (int colour = 0; colour < 2; ++colour) {
      // Each colour owns a block of 153 entries. Clearing the block first leaves zero at the
      // indexes that are not real squares.
      for (int s = 0; s < 153; ++s) table[colour * 153 + s] = 0;
      for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) table[colour * 153 + makeSquare(file, rank)] = newKey();
    }
  }
  // Index 0 belongs to no file; a zero key leaves a hash unchanged when combined by exclusive-or.
  enPassantHashTable[0] = 0;
  for (int file = 1; file <= 8; ++file) enPassantHashTable[file] = newKey();
  movedHash = newKey();
  for (int colour = 0; colour < 2; ++colour)
    for (int side = 0; side < 2; ++side) castlingHashTable[colour][side] = newKey();
}

// The clock counts whole seconds, so two starts within one second get the same keys. For
// repeatable keys, call seedRandom with a fixed value and then fillHashKeys.
void initHashKeys() {
  seedRandom(static_cast<uint32_t>(time(nullptr)));
  fillHashKeys();
}

namespace {

// 6 kinds * 2 colours * 64 squares = 768, plus 8 en passant files, movedHash and 4 castling keys
// make 781. A new key needs a larger array.
uint64_t allKeys[781];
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

// The key is itself in allKeys, so one match means unique. A key that collectKeys skipped counts
// zero matches and is reported as well.
bool unique(uint64_t key) {
  if (key == 0) return false;
  int count = 0;
  for (int i = 0; i < allKeyCount; ++i)
    if (allKeys[i] == key) ++count;
  return count == 1;
}

}  // namespace

// Works on a fresh snapshot and prints only failures; a duplicated key is reported once for each
// place that holds it.
void checkHashKeys() {
  static const char* const kindNames[6] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
  collectKeys();
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      const char name[3] = {static_cast<char>('a' + file - 1), static_cast<char>('0' + rank), 0};
      Square s = makeSquare(file, rank);
      for (int kind = 0; kind < 6; ++kind) {
        if (!unique(hashTablesByKind[kind][White * 153 + s]))
          printf("ERROR: %sHashTable[ White ][ %s ] not unique\n", kindNames[kind], name);
        if (!unique(hashTablesByKind[kind][Black * 153 + s]))
          printf("ERROR: %sHashTable[ Black ][ %s ] not unique\n", kindNames[kind], name);
      }
    }
    if (!unique(enPassantHashTable[file]))
      printf("ERROR: enPassantHashTable[ %c ] not unique\n", 'A' + file - 1);
  }
  if (!unique(movedHash)) printf("ERROR: movedHash not unique\n");
  for (int side = 0; side < 2; ++side) {
    if (!unique(castlingHashTable[White][side]))
      printf("ERROR: castlingHashTable[ White ][ %d ] not unique\n", side);
    if (!unique(castlingHashTable[Black][side]))
      printf("ERROR: castlingHashTable[ Black ][ %d ] not unique\n", side);
  }
}

// The key tables the position key is made of, the random generator that
// fills them and their uniqueness check; the position, make and unmake only
// read them.
#pragma once
#include <cstdint>

#include "core/types.h"

// Written by fillHashKeys. Keys are 64 bits: low word in the low 32 bits,
// high word in the high 32.
extern uint64_t pawnHashTable[2][153];
extern uint64_t knightHashTable[2][153];
extern uint64_t bishopHashTable[2][153];
extern uint64_t rookHashTable[2][153];
extern uint64_t queenHashTable[2][153];
extern uint64_t kingHashTable[2][153];
extern uint64_t castlingHashTable[2][2];  // [colour][0 short, 1 long]
extern uint64_t enPassantHashTable[9];    // file 1..8
extern uint64_t movedHash;

// The six piece tables by kind index, each [colour][square] in one row.
extern uint64_t* const hashTablesByKind[6];

void reportWrongHashPiece(PieceCode code);

inline const uint64_t* GetHashTable(PieceCode code) {
  uint8_t kind = pieceKindIndex[code];
  if (kind > 5) {
    reportWrongHashPiece(code);
    return nullptr;
  }
  return hashTablesByKind[kind] + (code & 1) * 153;
}

void seedRandom(uint32_t seed);
double nextRandom();
uint32_t randomKeyWord();
void initHashKeys();  // seeds from the calendar clock, then fills
void fillHashKeys();  // fills every table from the generator as it stands

// The tables a key comes from: the six piece tables by kind index, then
// the rest.
enum KeyTable : uint8_t { keyTableEnPassant = 6, keyTableMoved, keyTableCastling };
constexpr int kKeyCount = 6 * 2 * 64 + 8 + 1 + 4;
// A key that is zero or stands in another entry too. entry: the square in a
// piece table, the file for en passant, 0 short and 1 long for castling.
struct KeyClash {
  uint8_t table;
  uint8_t colour;
  uint8_t entry;
};
struct KeyCheck {
  int count;
  KeyClash clashes[kKeyCount];
};
// Every such key: file by file, each square's piece keys by rank (by kind,
// White then Black) and then the file's en passant key; then the moved key
// and the castling keys by side, White then Black.
void checkHashKeys(KeyCheck& out);

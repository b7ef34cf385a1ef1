// The key tables the position key is made of. eval/hashkeys fills them from
// its generator; the position, make and unmake only read them.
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

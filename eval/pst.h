// Piece-square tables, the positional sums and the static score.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/types.h"

// [kind 0 pawn .. 5 king][colour][square]
extern int16_t pieceSquareTable[6][2][153];

// Kind index 0..5 for a code by its first kind bit (pawn first), 6 for none.
extern const uint8_t pieceKindIndex[256];

void reportWrongEvalPiece(PieceCode code);

// The table row for a piece code, indexed by square; nullptr (after the
// error line) for a code without a kind bit.
inline const int16_t* GetEvalTable(PieceCode code) {
  uint8_t kind = pieceKindIndex[code];
  if (kind > 5) {
    reportWrongEvalPiece(code);
    return nullptr;
  }
  return pieceSquareTable[kind][code & 1];
}

void buildEvalTables();
void sumPositionalScores();
int16_t staticScore();

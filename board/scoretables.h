// The score tables the position's sums read by piece code: piece values and
// piece-square tables, filled for the game phase the evaluation names; the
// position, make and unmake only read them.
#pragma once
#include <cstdint>

#include "core/types.h"

// Written by fillPieceValues: by code, colour bit included.
extern int16_t pieceValue[128];
// Written by fillPieceSquareTables: [kind 0 pawn .. 5 king][colour][square].
extern int16_t pieceSquareTable[6][2][153];

void reportWrongEvalPiece(PieceCode code);

// The table row for a piece code, indexed by square; nullptr (after the
// board's noPieceLookup hook) for a code without a kind bit.
inline const int16_t* GetEvalTable(PieceCode code) {
  uint8_t kind = pieceKindIndex[code];
  if (kind > 5) {
    reportWrongEvalPiece(code);
    return nullptr;
  }
  return pieceSquareTable[kind][code & 1];
}

// The settings' middlegame or endgame values (a bishop 10 more than set).
void fillPieceValues(bool endgame);
// The base tables as the board looks from White's side, for either phase.
void fillPieceSquareTables(bool endgame);

#include "board/scoretables.h"

#include "board/report.h"

int16_t pieceValue[128];
int16_t pieceSquareTable[6][2][153];

void reportWrongEvalPiece(PieceCode code) {
  if (boardHooks.noPieceLookup) boardHooks.noPieceLookup(code, "GetEvalTable");
}

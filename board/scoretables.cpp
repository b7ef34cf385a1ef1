/*
 * Holds the score tables, all zero until filled, and prints GetEvalTable's error line.
 */
#include "board/scoretables.h"

#include <cstdio>

int16_t pieceValue[128];
int16_t pieceSquareTable[6][2][153];

void reportWrongEvalPiece(PieceCode code) { printf("ERROR: wrong piece %d in GetEvalTable\n", code); }

#include "board/keytables.h"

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

uint64_t* const hashTablesByKind[6] = {&pawnHashTable[0][0],   &knightHashTable[0][0],
                                       &bishopHashTable[0][0], &rookHashTable[0][0],
                                       &queenHashTable[0][0],  &kingHashTable[0][0]};

void reportWrongHashPiece(PieceCode code) {
  if (boardHooks.noPieceLookup) boardHooks.noPieceLookup(code, "GetHashTable");
}

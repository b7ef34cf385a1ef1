// The one position of the program: board, piece lists, side, scores and the
// per-ply game record.
#pragma once
#include <cstdint>

#include "core/types.h"

struct PieceEntry {
  Square square;
  PieceCode piece;
  uint8_t spare;
};

// The board and its piece lists: written by clearPosition, placePiece, make
// and unmake (and, for a moment, by the attack tests that lift a piece).
extern PieceCode board[192];          // border squares hold offBoard
extern PieceEntry pieceList[2][16];
extern uint8_t pieceCount[2];
extern uint8_t pieceIndex[192];
// By colour, bit i set when pieceList[c][i] holds a knight, bishop, rook or
// queen: the pieces that can check from afar or pin, which the pin analysis
// visits without passing over the pawns and the king.
extern uint16_t linePieceMask[2];
constexpr PieceCode linePieces = knightBit | bishopBit | rookBit | queenBit;
extern Square kingSquare[2];

// The side to move and the incremental sums: written by the same; the
// positional sums also by sumPositionalScores and loadFen.
extern Colour sideToMove;
extern int32_t material[2];           // compared unsigned where the rules say so
extern int16_t positionalScore[2];    // wraps modulo 2^16

// Game record, indexed by ply: written by make (unmake only steps gamePly
// back), ply 0 by clearPosition, placePiece and the set-ups. The record's
// move texts are kept by the move-text module.
extern Move gameMoves[kRecordSize];
extern uint8_t castleRights[kRecordSize];
extern Square epSquare[kRecordSize];
extern uint16_t lastIrreversible[kRecordSize];
extern uint64_t hashKey[kRecordSize];   // low 32 bits = low word, high 32 bits = high word
extern uint16_t gamePly;
extern uint16_t recordLength;
extern Square lastMoveTo;

// Written by setPieceLetters, and by the move input while it matches texts.
extern char pieceLetter[256];

constexpr int16_t pawnCaptureOffset[2][2] = {{-15, -17}, {17, 15}};
constexpr int16_t knightOffset[8] = {33, 31, -31, -33, 18, -14, 14, -18};
constexpr int16_t diagonalDir[4] = {17, 15, -15, -17};
constexpr int16_t straightDir[4] = {16, -16, 1, -1};

// The position's positional sums: the table values of each colour's pieces
// (over its list, in int, wrapped to 16 bits), and both sums stored.
int16_t positionalSum(Colour colour);
void sumPositionalScores();
// Material and positional sums of the side to move minus the other side's.
int16_t staticScore();

void clearPosition();
void placePiece(PieceCode piece, Square square);
void setupInitialPosition();
void setPieceLetters();

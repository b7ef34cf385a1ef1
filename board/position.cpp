#include "board/position.h"

#include <cstdio>

#include "board/keytables.h"
#include "board/scoretables.h"
#include "core/gamestate.h"

PieceCode board[192];
PieceEntry pieceList[2][16];
uint8_t pieceCount[2];
uint8_t pieceIndex[192];
uint16_t linePieceMask[2];
Square kingSquare[2];

Colour sideToMove = White;
int32_t material[2];
int16_t positionalScore[2];

Move gameMoves[kRecordSize];
uint8_t castleRights[kRecordSize];
Square epSquare[kRecordSize];
uint16_t lastIrreversible[kRecordSize];
uint64_t hashKey[kRecordSize];
uint16_t gamePly;
uint16_t recordLength;
Square lastMoveTo;

char pieceLetter[256];

void clearPosition() {
  for (auto& entry : board) entry = offBoard;
  for (int rank = 1; rank <= 8; ++rank)
    for (int file = 1; file <= 8; ++file) board[makeSquare(file, rank)] = 0;

  sideToMove = White;
  pieceCount[Black] = pieceCount[White] = 0;
  linePieceMask[Black] = linePieceMask[White] = 0;
  for (int rank = 1; rank <= 8; ++rank)
    for (int file = 1; file <= 8; ++file) pieceIndex[makeSquare(file, rank)] = 0;
  kingSquare[Black] = kingSquare[White] = 0;

  recordLength = 0;
  gamePly = 0;
  epSquare[0] = noEpSquare;
  castleRights[0] = 0;
  material[Black] = material[White] = 0;
  hashKey[0] = 0;
  lastIrreversible[0] = 0;

  sumPositionalScores();
  // historyTable belongs to the search, which clears it at the start of
  // every search; clearing it here as well would only cost time.
  lastMoveTo = 0;
}

// Callers guarantee an empty field square and a real piece code; the one who
// places pieces from outside input (placePieceText) also checks that the
// colour has fewer than 16 pieces. A seventeenth piece is ignored here as a
// last guard, so the list is never written past its end.
void placePiece(PieceCode piece, Square square) {
  Colour c = colourOf(piece);
  if (pieceCount[c] >= 16) return;
  board[square] = piece;
  pieceIndex[square] = pieceCount[c];
  pieceList[c][pieceCount[c]] = {square, piece, 0};
  if (piece & linePieces) linePieceMask[c] = static_cast<uint16_t>(linePieceMask[c] | 1u << pieceCount[c]);
  ++pieceCount[c];
  if (piece & kingBit) kingSquare[c] = square;
  if (piece < 128) material[c] += pieceValue[piece];
  const uint64_t* keys = GetHashTable(piece);
  if (keys) hashKey[gamePly] ^= keys[square];
}

void setupInitialPosition() {
  static constexpr PieceCode officers[8] = {knightBit, knightBit, bishopBit, bishopBit,
                                            rookBit,   rookBit,   queenBit,  kingBit};
  static constexpr int officerFiles[8] = {2, 7, 3, 6, 1, 8, 4, 5};
  for (int i = 0; i < 8; ++i) placePiece(officers[i] | White, makeSquare(officerFiles[i], 1));
  for (int file = 1; file <= 8; ++file) placePiece(pawnBit | White, makeSquare(file, 2));
  for (int i = 0; i < 8; ++i) placePiece(officers[i], makeSquare(officerFiles[i], 8));
  for (int file = 1; file <= 8; ++file) placePiece(pawnBit, makeSquare(file, 7));

  castleRights[gamePly] = WS | WL | BS | BL;
  hashKey[gamePly] ^= castlingHashTable[White][0] ^ castlingHashTable[White][1] ^
                      castlingHashTable[Black][0] ^ castlingHashTable[Black][1];
}

void setPieceLetters() {
  for (auto& letter : pieceLetter) letter = '#';
  static constexpr char letters[] = "PNBRQK";
  for (int kind = 0; kind < 6; ++kind) {
    pieceLetter[(pawnBit << kind) | White] = letters[kind];
    pieceLetter[pawnBit << kind] = static_cast<char>(letters[kind] - 'A' + 'a');
  }
}

int16_t positionalSum(Colour colour) {
  int sum = 0;
  for (int i = 0; i < pieceCount[colour]; ++i) {
    const int16_t* table = GetEvalTable(pieceList[colour][i].piece);
    if (table) sum += table[pieceList[colour][i].square];
  }
  return static_cast<int16_t>(sum);
}

void sumPositionalScores() {
  positionalScore[White] = positionalSum(White);
  if (!uciMode) printf("\n");
  positionalScore[Black] = positionalSum(Black);
}

int16_t staticScore() {
  Colour s = sideToMove;
  Colour o = static_cast<Colour>(1 - s);
  int32_t own = positionalScore[s] + material[s];
  int32_t other = positionalScore[o] + material[o];
  return static_cast<int16_t>(own - other);
}

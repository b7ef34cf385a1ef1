#include "board/position.h"

#include "board/keytables.h"
#include "board/report.h"
#include "board/scoretables.h"

thread_local constinit Position pos{};
constinit BoardHooks boardHooks{};

char pieceLetter[256];
uint8_t pieceLetterSet = lettersNone;

void clearPosition() {
  for (auto& entry : pos.board) entry = offBoard;
  for (int rank = 1; rank <= 8; ++rank)
    for (int file = 1; file <= 8; ++file) pos.board[makeSquare(file, rank)] = 0;

  pos.sideToMove = White;
  pos.pieceCount[Black] = pos.pieceCount[White] = 0;
  pos.linePieceMask[Black] = pos.linePieceMask[White] = 0;
  pos.kindMasks[Black] = pos.kindMasks[White] = 0;
  for (int rank = 1; rank <= 8; ++rank)
    for (int file = 1; file <= 8; ++file) pos.pieceIndex[makeSquare(file, rank)] = 0;
  pos.kingSquare[Black] = pos.kingSquare[White] = 0;

  pos.recordLength = 0;
  pos.gamePly = 0;
  pos.epSquare[0] = noEpSquare;
  pos.castleRights[0] = 0;
  pos.castling = kStandardCastling;
  pos.material[Black] = pos.material[White] = 0;
  pos.hashKey[0] = 0;
  pos.lastIrreversible[0] = 0;

  sumPositionalScores();
  // historyTable belongs to the search, which clears it at the start of
  // every search; clearing it here as well would only cost time.
  pos.lastMoveTo = 0;
}

// Callers guarantee an empty field square and a real piece code; the one who
// places pieces from outside input (placePieceText) also checks that the
// colour has fewer than 16 pieces. A seventeenth piece is ignored here as a
// last guard, so the list is never written past its end.
void placePiece(PieceCode piece, Square square) {
  Colour c = colourOf(piece);
  if (pos.pieceCount[c] >= 16) return;
  pos.board[square] = piece;
  pos.pieceIndex[square] = pos.pieceCount[c];
  pos.pieceList[c][pos.pieceCount[c]] = {square, piece, 0};
  if (piece & linePieces) pos.linePieceMask[c] = static_cast<uint16_t>(pos.linePieceMask[c] | 1u << pos.pieceCount[c]);
  pos.kindMasks[c] |= kKindLanes.bits[piece] << pos.pieceCount[c];
  ++pos.pieceCount[c];
  if (piece & kingBit) pos.kingSquare[c] = square;
  if (piece < 128) pos.material[c] += pieceValue[piece];
  const uint64_t* keys = GetHashTable(piece);
  if (keys) pos.hashKey[pos.gamePly] ^= keys[square];
}

void setupInitialPosition() {
  static constexpr PieceCode officers[8] = {knightBit, knightBit, bishopBit, bishopBit,
                                            rookBit,   rookBit,   queenBit,  kingBit};
  static constexpr int officerFiles[8] = {2, 7, 3, 6, 1, 8, 4, 5};
  for (int i = 0; i < 8; ++i) placePiece(officers[i] | White, makeSquare(officerFiles[i], 1));
  for (int file = 1; file <= 8; ++file) placePiece(pawnBit | White, makeSquare(file, 2));
  for (int i = 0; i < 8; ++i) placePiece(officers[i], makeSquare(officerFiles[i], 8));
  for (int file = 1; file <= 8; ++file) placePiece(pawnBit, makeSquare(file, 7));

  pos.castleRights[pos.gamePly] = WS | WL | BS | BL;
  pos.hashKey[pos.gamePly] ^= castlingHashTable[White][0] ^ castlingHashTable[White][1] ^
                      castlingHashTable[Black][0] ^ castlingHashTable[Black][1];
}

void usePieceLetters(LetterSet set) {
  const LetterTable& table = kLetterTables[set];
  for (int code = 0; code < 256; ++code) pieceLetter[code] = table.letter[code];
  pieceLetterSet = set;
}

void setPieceLetters() { usePieceLetters(lettersDisplay); }

int16_t positionalSum(Colour colour) {
  int sum = 0;
  for (int i = 0; i < pos.pieceCount[colour]; ++i) {
    const int16_t* table = GetEvalTable(pos.pieceList[colour][i].piece);
    if (table) sum += table[pos.pieceList[colour][i].square];
  }
  return static_cast<int16_t>(sum);
}

void sumPositionalScores() {
  pos.positionalScore[White] = positionalSum(White);
  pos.positionalScore[Black] = positionalSum(Black);
  if (boardHooks.sumsTaken) boardHooks.sumsTaken();
}

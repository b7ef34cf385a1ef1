#include "board/fen.h"

#include <cctype>
#include <cstdlib>

#include "board/castling.h"
#include "board/keytables.h"
#include "board/position.h"

namespace {

// Black's colour bit is 0, so its codes are the bare kind bits; 0 means no such piece.
PieceCode pieceForLetter(char ch) {
  switch (ch) {
    case 'P': return pawnBit | White;
    case 'N': return knightBit | White;
    case 'B': return bishopBit | White;
    case 'R': return rookBit | White;
    case 'Q': return queenBit | White;
    case 'K': return kingBit | White;
    case 'p': return pawnBit;
    case 'n': return knightBit;
    case 'b': return bishopBit;
    case 'r': return rookBit;
    case 'q': return queenBit;
    case 'k': return kingBit;
    default: return 0;
  }
}

const char* skipSpaces(const char* s) {
  while (*s == ' ') ++s;
  return s;
}

}  // namespace

// The position becomes ply 0 of a fresh record: gamePly 0 and
// lastIrreversible[0] 0. The halfmove clock is read and checked but not
// carried into the record; no test or tool here depends on the fifty-move
// count. The key is the key of a set-up position: pieces, rights and the
// en-passant file, without movedHash. positionalScore is the table sum.
bool loadFen(const char* fen) {
  clearPosition();
  const char* s = skipSpaces(fen);

  int rank = 8, file = 1;
  int kings[2] = {0, 0};
  for (; *s && *s != ' '; ++s) {
    if (*s == '/') {
      if (file != 9 || rank == 1) return false;
      --rank;
      file = 1;
    } else if (*s >= '1' && *s <= '8') {
      file += *s - '0';
      if (file > 9) return false;
    } else {
      PieceCode piece = pieceForLetter(*s);
      if (piece == 0 || file > 8) return false;
      Colour c = colourOf(piece);
      if (pos.pieceCount[c] >= 16) return false;
      if ((piece & pawnBit) && (rank == 1 || rank == 8)) return false;
      if (piece & kingBit) ++kings[c];
      placePiece(piece, makeSquare(file, rank));
      ++file;
    }
  }
  if (rank != 1 || file != 9 || kings[White] != 1 || kings[Black] != 1) return false;

  s = skipSpaces(s);
  if (*s == 'w')
    pos.sideToMove = White;
  else if (*s == 'b')
    pos.sideToMove = Black;
  else
    return false;
  ++s;

  s = skipSpaces(s);
  if (readCastlingField(s) < 0) return false;

  s = skipSpaces(s);
  pos.epSquare[0] = noEpSquare;
  if (*s == '-') {
    ++s;
  } else if (*s >= 'a' && *s <= 'h' && (s[1] == '3' || s[1] == '6')) {
    int epFile = *s - 'a' + 1;
    int epRank = s[1] - '0';
    if ((epRank == 6) != (pos.sideToMove == White)) return false;
    pos.epSquare[0] = makeSquare(epFile, epRank);
    pos.hashKey[0] ^= enPassantHashTable[epFile];
    s += 2;
  } else if (*s) {
    return false;
  }

  s = skipSpaces(s);
  if (*s) {
    char* end = nullptr;
    long halfmove = strtol(s, &end, 10);
    if (end == s || halfmove < 0) return false;
  }

  pos.positionalScore[White] = positionalSum(White);
  pos.positionalScore[Black] = positionalSum(Black);
  return true;
}

#include "board/edit.h"

#include <cstring>

#include "board/position.h"

namespace {

char lowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

PlaceResult placePieceText(const char* text) {
  // A copy padded with NULs: a short text then fails the square test
  // instead of being read past its end.
  char piece[5] = {0, 0, 0, 0, 0};
  const size_t length = strnlen(text, 4);
  memcpy(piece, text, length);
  Colour colour;
  const char colourLetter = lowerCase(piece[0]);
  if (colourLetter == 'w') {
    colour = White;
  } else if (colourLetter == 'b') {
    colour = Black;
  } else {
    return placeUnknownColour;
  }
  PieceCode kind;
  char fileChar, rankChar;
  if (strlen(text) == 3) {
    kind = pawnBit;
    fileChar = piece[1];
    rankChar = piece[2];
  } else {
    switch (lowerCase(piece[1])) {
      case 'b': kind = bishopBit; break;
      case 'k': kind = kingBit; break;
      case 'n': kind = knightBit; break;
      case 'p': kind = pawnBit; break;
      case 'q': kind = queenBit; break;
      case 'r': kind = rookBit; break;
      default:
        return placeUnknownPiece;
    }
    fileChar = piece[2];
    rankChar = piece[3];
  }
  const Square square = static_cast<Square>(16 * (rankChar - '0') + (lowerCase(fileChar) - 'a' + 1) + 16);
  const int rankPart = square >> 4;
  const int filePart = square & 15;
  // A seventeenth piece of one colour has no slot in its piece list: it is
  // refused like a piece on a bad square.
  if (rankPart < 2 || rankPart > 9 || filePart < 1 || filePart > 8 || pos.board[square] != 0 ||
      pos.pieceCount[colour] >= 16) {
    return placeWrongSquare;
  }
  placePiece(static_cast<PieceCode>(colour | kind), square);
  return placePlaced;
}

#include "board/display.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/position.h"

namespace {

char lowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void displayBoard() {
  printf("%s\t", sideToMove == White ? "WTM" : "BTM");
  const Square ep = epSquare[gamePly];
  if (ep != noEpSquare) printf("%c%d\t", 'a' + fileOf(ep) - 1, rankOf(ep));
  const uint8_t rights = castleRights[gamePly];
  if (rights & WS) printf("WS ");
  if (rights & WL) printf("WL ");
  if (rights & BS) printf("BS ");
  if (rights & BL) printf("BL ");
  const int whitePos = positionalScore[White];
  const int blackPos = positionalScore[Black];
  printf("%ld%c%d %ld%c%d", static_cast<long>(material[White]), whitePos < 0 ? '-' : '+',
         whitePos < 0 ? -whitePos : whitePos, static_cast<long>(material[Black]),
         blackPos < 0 ? '-' : '+', blackPos < 0 ? -blackPos : blackPos);
  const uint64_t key = hashKey[gamePly];
  printf("\t(%lx,%lx)", static_cast<unsigned long>(key & 0xFFFFFFFFu),
         static_cast<unsigned long>(key >> 32));
  printf("\n+--------------------------+\n");
  for (int rank = 8; rank >= 1; --rank) {
    printf("%d |", rank);
    for (int file = 1; file <= 8; ++file) {
      const char filler = ((file + rank) & 1) ? ':' : ' ';
      const PieceCode piece = board[makeSquare(file, rank)];
      const char content = piece == 0 ? filler : pieceLetter[piece];
      printf("%c%c%c", filler, content, filler);
    }
    printf("|\n");
  }
  printf("+--------------------------+\n");
  printf("    A  B  C  D  E  F  G  H\n");
}

void placePieceText(const char* text) {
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
    printf("ERROR: Unknown color in piece '%s'\n", text);
    return;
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
        printf("ERROR: unknown piece in piece '%s'\n", text);
        return;
    }
    fileChar = piece[2];
    rankChar = piece[3];
  }
  const Square square = static_cast<Square>(16 * (rankChar - '0') + (lowerCase(fileChar) - 'a' + 1) + 16);
  const int rankPart = square >> 4;
  const int filePart = square & 15;
  // A seventeenth piece of one colour has no slot in its piece list: it is
  // refused like a piece on a bad square.
  if (rankPart < 2 || rankPart > 9 || filePart < 1 || filePart > 8 || board[square] != 0 ||
      pieceCount[colour] >= 16) {
    printf("ERROR: wrong square in piece '%s'\n", text);
    return;
  }
  placePiece(static_cast<PieceCode>(colour | kind), square);
}

void takeBack(const char* argument) {
  if (gamePly == 0) {
    printf("ERROR: no moves to take back\n");
    return;
  }
  int count = 1;
  if (argument != nullptr && argument[0] != '\0') {
    // The leading decimal number, reduced to 16 bits; no number counts as 0.
    long number = strtol(argument, nullptr, 10);
    if (number > INT32_MAX) number = INT32_MAX;
    if (number < INT32_MIN) number = INT32_MIN;
    count = static_cast<int16_t>(number);
  }
  if (count > gamePly) count = gamePly;
  for (; count > 0; --count) {
    const int n = gamePly;
    if ((sideToMove == White && n % 2 == 0) || (sideToMove == Black && n % 2 == 1)) {
      printf("Undoing move %d.", (n - 1) / 2 + 1);
      if ((n - 1) % 2 == 1) printf("..");
    } else {
      printf("Undoing move %d.", n / 2 + 1);
      if (n % 2 == 1) printf("..");
    }
    printf("%s\n", moveText[n - 1]);
    unmakeMove();
  }
}

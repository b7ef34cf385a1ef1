/*
 * Prints the current position to stdout as one status line and a diagram, reading the entries for
 * the current ply and changing nothing in the position.
 */
#include "board/display.h"

#include <cstdint>
#include <cstdio>

#include "board/position.h"

void displayBoard() {
  printf("%s\t", pos.sideToMove == White ? "WTM" : "BTM");
  const Square ep = pos.epSquare[pos.gamePly];
  if (ep != noEpSquare) printf("%c%d\t", 'a' + fileOf(ep) - 1, rankOf(ep));
  const uint8_t rights = pos.castleRights[pos.gamePly];
  if (rights & WS) printf("WS ");
  if (rights & WL) printf("WL ");
  if (rights & BS) printf("BS ");
  if (rights & BL) printf("BL ");
  const int whitePos = pos.positionalScore[White];
  const int blackPos = pos.positionalScore[Black];
  // The sign is printed apart from the magnitude, so material 100 with a positional score of -5
  // reads "100-5"; a zero score gets '+'.
  printf("%ld%c%d %ld%c%d", static_cast<long>(pos.material[White]), whitePos < 0 ? '-' : '+',
         whitePos < 0 ? -whitePos : whitePos, static_cast<long>(pos.material[Black]),
         blackPos < 0 ? '-' : '+', blackPos < 0 ? -blackPos : blackPos);
  const uint64_t key = pos.hashKey[pos.gamePly];
  // Low half of the key first, then the high half; each fits an unsigned long even where that has
  // 32 bits.
  printf("\t(%lx,%lx)", static_cast<unsigned long>(key & 0xFFFFFFFFu),
         static_cast<unsigned long>(key >> 32));
  printf("\n+--------------------------+\n");
  for (int rank = 8; rank >= 1; --rank) {
    printf("%d |", rank);
    for (int file = 1; file <= 8; ++file) {
      // Odd sums are the light squares: h1 gives 8 + 1 = 9, hence ':'.
      const char filler = ((file + rank) & 1) ? ':' : ' ';
      const PieceCode piece = pos.board[makeSquare(file, rank)];
      const char content = piece == 0 ? filler : pieceLetter[piece];
      printf("%c%c%c", filler, content, filler);
    }
    printf("|\n");
  }
  printf("+--------------------------+\n");
  printf("    A  B  C  D  E  F  G  H\n");
}

/*
 * Works out, once for each of the 64 squares, where pieces could go on an otherwise empty board.
 * Apart from pawn pushes, which are plain arithmetic, destinations are kept only where pos.board
 * reads 0, so the border must be nonzero and no piece may be standing, or rays would be cut short.
 * Each table is zeroed before it is filled, which supplies the end marks.
 */
#include "board/movetables.h"

#include "board/position.h"

Square knightTargets[153][9];
Square diagonalRays[153][4][8];
Square straightRays[153][4][8];
PawnPush pawnPush[2][153];
Square pawnCaptureTargets[2][153][2];

namespace {

void buildRays(Square (&rays)[153][4][8], const int16_t (&dirs)[4]) {
  for (auto& row : rays)
    for (auto& ray : row)
      for (auto& entry : ray) entry = 0;
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      Square s = makeSquare(file, rank);
      for (int k = 0; k < 4; ++k) {
        int n = 0;
        // A ray has at most 7 squares (a1 to h8), so the eighth entry stays 0 and ends it.
        for (int t = s + dirs[k]; pos.board[t] == 0; t += dirs[k]) rays[s][k][n++] = static_cast<Square>(t);
      }
    }
  }
}

}  // namespace

void initMoveTables() {
  for (auto& row : knightTargets)
    for (auto& entry : row) entry = 0;
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      Square s = makeSquare(file, rank);
      int n = 0;
      for (int16_t offset : knightOffset) {
        int t = s + offset;
        // n advances only for targets on the board, so a row has no gaps; at most 8 of the 9
        // entries are used.
        if (pos.board[t] == 0) knightTargets[s][n++] = static_cast<Square>(t);
      }
    }
  }

  buildRays(diagonalRays, diagonalDir);
  buildRays(straightRays, straightDir);

  for (auto& side : pawnPush)
    for (auto& push : side) push = {0, 0};
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      Square s = makeSquare(file, rank);
      // No border test here: on the last rank single points off the board.
      pawnPush[Black][s].single = static_cast<Square>(s - 16);
      pawnPush[White][s].single = static_cast<Square>(s + 16);
      if (rank == 2) pawnPush[White][s].twoStep = static_cast<Square>(s + 32);
      if (rank == 7) pawnPush[Black][s].twoStep = static_cast<Square>(s - 32);
    }
  }

  for (auto& side : pawnCaptureTargets)
    for (auto& row : side) row[0] = row[1] = 0;
  for (int rank = 1; rank <= 7; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      Square s = makeSquare(file, rank);
      for (int k = 0; k < 2; ++k) {
        int t = s + pawnCaptureOffset[White][k];
        // Slot k belongs to offset k and is not closed up: a pawn on an edge file has 0 in one
        // slot, possibly the first, with a real target in the other.
        pawnCaptureTargets[White][s][k] = pos.board[t] == 0 ? static_cast<Square>(t) : 0;
      }
    }
  }
  for (int rank = 2; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      Square s = makeSquare(file, rank);
      for (int k = 0; k < 2; ++k) {
        int t = s + pawnCaptureOffset[Black][k];
        pawnCaptureTargets[Black][s][k] = pos.board[t] == 0 ? static_cast<Square>(t) : 0;
      }
    }
  }
}

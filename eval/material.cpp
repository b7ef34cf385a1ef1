/*
 * Counts the men on the board and derives from them the game phase and the draw-related flags in
 * material, then refills the piece values for that phase. Apart from futileNow, the census only
 * ever sets flags, so results of earlier calls persist until the record is reset.
 */
#include "eval/material.h"

#include "board/position.h"
#include "board/scoretables.h"
#include "config/settings.h"
#include "core/gamestate.h"

constinit MaterialState material;

void setPieceValues() { fillPieceValues(material.endgameFlag != 0); }

void materialCensus() {
  material.futileNow = 0;
  // counts[colour][kind]: pawns .. queens; kings are not counted.
  int counts[2][5] = {};
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      PieceCode p = pos.board[makeSquare(file, rank)];
      if (p == 0 || p == offBoard) continue;
      for (int kind = 0; kind < 5; ++kind) {
        if (p & (pawnBit << kind)) {
          ++counts[p & colourBit][kind];
          break;
        }
      }
    }
  }
  const int* w = counts[White];
  const int* b = counts[Black];
  int wp = w[0], wn = w[1], wb = w[2], wr = w[3], wq = w[4];
  int bp = b[0], bn = b[1], bb = b[2], br = b[3], bq = b[4];
  int wPieces = wn + wb + wr + wq;
  int bPieces = bn + bb + br + bq;
  int wUnits = wp + wPieces;
  int bUnits = bp + bPieces;
  int total = wUnits + bUnits;

  if (wUnits == 0) material.bareKing[White] = 1;
  if (wPieces == 0 && wp > 0) material.onlyPawns[White] = 1;
  if (bUnits == 0) material.bareKing[Black] = 1;
  if (bPieces == 0 && bp > 0) material.onlyPawns[Black] = 1;

  // The engine's side down to one piece plus pawns is enough, whatever the opponent still has.
  if (game.engineSide == White && wPieces == 1 && wp > 0) material.endgameFlag = 1;
  if (game.engineSide == Black && bPieces == 1 && bp > 0) material.endgameFlag = 1;
  if (wq == 0 && bq == 0) material.endgameFlag = 1;

  // Tested after the phase flag, which this same census may just have set. Kings are not in total:
  // 0 means bare kings, 1 a single extra man, here a bishop or knight.
  if (settings.useInsufDraw && material.endgameFlag) {
    if (total == 0) material.insufficientMaterial = 1;
    if (total == 1 && (wb + bb == 1 || wn + bn == 1)) material.insufficientMaterial = 1;
  }

  // The sums are meant exactly as they stand (two black bishops qualify,
  // a white bishop against a black rook does not).
  if (total == 2 && (br + wr == 2 || wr + bb == 2 || wn + bn == 2 || wn == 2 || bn == 2)) {
    material.futilePosition = 1;
    material.futileNow = 1;
  }

  // Comes last because the values depend on endgameFlag as updated above.
  setPieceValues();
}

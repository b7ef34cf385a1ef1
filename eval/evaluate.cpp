/*
 * Subtracts running sums without scanning the board, so positionalScore and material must be
 * current.
 */
#include "eval/evaluate.h"

#include "board/position.h"

int16_t evaluate() {
  Colour s = pos.sideToMove;
  Colour o = static_cast<Colour>(1 - s);
  int32_t own = pos.positionalScore[s] + pos.material[s];
  int32_t other = pos.positionalScore[o] + pos.material[o];
  return static_cast<int16_t>(own - other);
}

/*
 * Fills the tables first, because the positional scores are summed from them.
 */
#include "eval/pst.h"

#include "board/position.h"
#include "board/scoretables.h"
#include "eval/material.h"

void buildEvalTables() {
  fillPieceSquareTables(material.endgameFlag != 0);
  sumPositionalScores();
}

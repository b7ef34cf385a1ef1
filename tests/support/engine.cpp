#include "tests/support/engine.h"

#include "board/movetables.h"
#include "board/position.h"
#include "eval/hashkeys.h"
#include "eval/material.h"

void setUpBoard(uint32_t seed) {
  seedRandom(seed);
  fillHashKeys();
  clearPosition();
  initMoveTables();
  setPieceLetters();
  setPieceValues();
  setupInitialPosition();
}

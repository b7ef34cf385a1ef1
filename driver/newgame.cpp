#include "driver/newgame.h"

#include <cstring>

#include "board/movegen.h"
#include "board/moveinput.h"
#include "board/movetables.h"
#include "board/position.h"
#include "driver/options.h"
#include "driver/state.h"
#include "eval/hashkeys.h"
#include "eval/material.h"
#include "search/ordering.h"
#include "search/transtable.h"
#include "search/tree.h"

namespace {

void emptyBoardWithTables() {
  clearPosition();
  initMoveTables();
  setPieceLetters();
  setPieceValues();
}

}  // namespace

void setUpEmptyBoard() {
  initHashKeys();
  checkHashKeys();
  emptyBoardWithTables();
}

void setUpEmptyBoard(uint32_t seed) {
  seedRandom(seed);
  fillHashKeys();
  emptyBoardWithTables();
}

void (*tableSetUpShown)() = nullptr;

void editInit() {
  initTransTable();
  if (tableSetUpShown) tableSetUpShown();
  setUpEmptyBoard();
  lists.allocatedMoveLists = 0;
  search.allocatedPathMoves = 0;
  // clearPosition leaves the history counters alone. The packing tables are
  // constant; building them here keeps an "edit" before any "new" sound.
  memset(search.historyTable, 0, sizeof search.historyTable);
  buildPackingTables();
}

void newGameInit() {
  loadSettings("morvane.ini");
  editInit();  // the tables and an empty position, as for "edit"
  setupInitialPosition();
  // The piece-square tables are used as listed, so there is no rescaling step.
  ignoreFirstEmptyMove = 1;
  game.forceMode = 0;
  driver.maxDepth = 80;
  driver.moveCount = 0;
  driver.timeBudget = 0;
  driver.movesLeftTenth = 0;
  driver.depthLimitHold = 0;
}

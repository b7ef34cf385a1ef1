#include "driver/newgame.h"

#include <cstdio>
#include <cstring>

#include "board/movegen.h"
#include "board/moveinput.h"
#include "board/movetables.h"
#include "board/position.h"
#include "board/report.h"
#include "config/settings.h"
#include "driver/state.h"
#include "eval/hashkeys.h"
#include "eval/material.h"
#include "search/ordering.h"
#include "search/transtable.h"
#include "search/tree.h"

namespace {

// The console's empty line at each new sum; a UCI session has no such lines.
void blankLineOutsideUci() {
  if (!game.uciMode) fputs("\n", stdout);
}

void reportNoPieceLookup(PieceCode code, const char* lookup) {
  printf("ERROR: wrong piece %d in %s\n", code, lookup);
}

// The board's words are the same in every session (the UCI one's sums stay
// quiet by its flag), so the set-up every board starts from installs them.
void emptyBoardWithTables() {
  boardHooks.sumsTaken = blankLineOutsideUci;
  boardHooks.noPieceLookup = reportNoPieceLookup;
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
void (*settingsLoaded)() = nullptr;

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
  if (settingsLoaded) settingsLoaded();
  editInit();  // the tables and an empty position, as for "edit"
  setupInitialPosition();
  // The piece-square tables are used as listed, so there is no rescaling step.
  ignoreFirstEmptyMove = 1;
  game.forceMode = 0;
  driver.maxDepth = 80;
  driver.moveCount = 0;
  game.timeBudget = 0;
  driver.movesLeftTenth = 0;
  driver.depthLimitHold = 0;
}

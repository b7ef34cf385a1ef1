#include "driver/newgame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/keytables.h"
#include "board/movegen.h"
#include "board/moveinput.h"
#include "board/movetables.h"
#include "board/position.h"
#include "board/report.h"
#include "config/settings.h"
#include "driver/options.h"
#include "driver/tablesetup.h"
#include "driver/state.h"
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

void printKeyClashes() {
  static KeyCheck check;
  checkHashKeys(check);
  static const char* const kindNames[6] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
  static const char* const colourNames[2] = {"Black", "White"};
  for (int i = 0; i < check.count; ++i) {
    const KeyClash& k = check.clashes[i];
    if (k.table < 6)
      printf("ERROR: %sHashTable[ %s ][ %c%d ] not unique\n", kindNames[k.table], colourNames[k.colour],
             'a' + fileOf(k.entry) - 1, rankOf(k.entry));
    else if (k.table == keyTableEnPassant)
      printf("ERROR: enPassantHashTable[ %c ] not unique\n", 'A' + k.entry - 1);
    else if (k.table == keyTableMoved)
      printf("ERROR: movedHash not unique\n");
    else
      printf("ERROR: castlingHashTable[ %s ][ %d ] not unique\n", colourNames[k.colour], k.entry);
  }
}

void setUpEmptyBoard() {
  initHashKeys();
  printKeyClashes();
  emptyBoardWithTables();
}

void setUpEmptyBoard(uint32_t seed) {
  seedRandom(seed);
  fillHashKeys();
  emptyBoardWithTables();
}

void (*tableSetUpShown)() = nullptr;

void editInit() {
  setUpTransTable();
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

/*
 * Readies a position and transposition table for search tests, then runs think and returns its
 * move, score and printed text. The runs search the global position, so setUpSearch must succeed
 * first. Set-ups of one table size share the allocation, emptied each time.
 */
#include "tests/support/search_fixture.h"

#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "driver/game.h"
#include "driver/state.h"
#include "driver/xboardtext.h"
#include "eval/material.h"
#include "search/think.h"
#include "search/transtable.h"
#include "search/tree.h"
#include "tests/support/engine.h"

bool setUpSearch(const char* fen, int ttBits) {
  installXboardHooks();
  resetGameFlags();  // what one game leaves for the next, as the driver resets it
  if (!setUpFen(fen)) return false;
  buildPackingTables();
  // initTransTable leaves nrTtBits one below the requested size: a table asked for with 17 bits
  // shows 16 here.
  if (transTable == nullptr || nrTtBits != ttBits - 1) {
    settings.requestedTtBits = ttBits;
    settings.useNew = settings.useBigAll = settings.useDeep = settings.useOld = 0;
    settings.useBig1 = 1;
    capturedOutput([] { initTransTable(); });
  } else {
    clearTransTable();
  }
  // Set on both paths, since reusing the table skips initTransTable.
  transpo = ref = twoLevelTable = ttValue = ttMove = useFlag = timeStamp = 1;
  keepMethod = keepBig1;
  game.postMode = 0;
  game.icsMode = 0;
  // Mate values shift by gamePly - startPly in the table, so here the shift is 0.
  search.startPly = pos.gamePly;
  return true;
}

ThinkResult runThink(int limit, int budget, int16_t startScore) {
  static SearchLimits limits;
  limits = SearchLimits{};
  limits.iterationLimit = static_cast<int8_t>(limit);
  limits.budgetMs = budget;
  limits.scoreGuess = startScore;
  return runThinkWith(limits);
}

ThinkResult runThinkWith(const SearchLimits& limits) {
  game.engineSide = pos.sideToMove;  // as the driver does before every search
  SearchResult& result = engineResult();
  ThinkResult r;
  r.output = capturedOutput([&] { think(limits, result); });
  r.move = result.move;
  r.score = result.score;
  return r;
}

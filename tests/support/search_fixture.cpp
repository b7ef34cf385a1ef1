#include "tests/support/search_fixture.h"

#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "driver/state.h"
#include "driver/xboardtext.h"
#include "eval/material.h"
#include "search/think.h"
#include "search/transtable.h"
#include "search/tree.h"
#include "tests/support/engine.h"

bool setUpSearch(const char* fen, int ttBits) {
  installXboardHooks();
  if (!setUpFen(fen)) return false;
  buildPackingTables();
  if (transTable == nullptr || nrTtBits != ttBits - 1) {
    requestedTtBits = ttBits;
    useNew = useBigAll = useDeep = useOld = 0;
    useBig1 = 1;
    capturedOutput([] { initTransTable(); });
  } else {
    clearTransTable();
  }
  transpo = ref = twoLevelTable = ttValue = ttMove = useFlag = timeStamp = 1;
  keepMethod = keepBig1;
  search.ttReads = search.ttHits = search.ttWrites = search.ttCollisions = 0;
  postMode = 0;
  forceMode = 0;
  analyzeMode = 0;
  icsMode = 0;
  positionEdited = 0;
  moveNowRequest = 0;
  lastBestScore = 0.0f;
  repeatKingMoves = 0;
  bestScore = 0;
  endgameFlag = 0;
  search.startPly = pos.gamePly;
  return true;
}

ThinkResult runThink(int limit, int budget, int16_t startScore) {
  timeBudget = budget;
  bestScore = startScore;
  bestMove = Move{};
  engineSide = pos.sideToMove;  // as the driver does before every search
  ThinkResult r;
  r.output = capturedOutput([&] { think(static_cast<int8_t>(limit), bestMove, bestScore); });
  r.move = bestMove;
  r.score = bestScore;
  return r;
}

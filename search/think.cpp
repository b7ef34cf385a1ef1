#include "search/think.h"

#include <cstring>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/scoretables.h"
#include "config/settings.h"
#include "core/gamestate.h"
#include "eval/material.h"
#include "eval/pst.h"
#include "platform/platform.h"
#include "search/clockwatch.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/report.h"
#include "search/quiesce.h"
#include "search/threads.h"
#include "search/transtable.h"
#include "search/tree.h"

int64_t deadline = 0;
int depthCap = 96;
uint8_t moveNowRequest = 0;
uint8_t noLegalMove = 0;
Move expectedReply{};
Move rootMovesAllowed[kMaxMoves];
int rootMovesAllowedCount = 0;
SearchHooks searchHooks{};

namespace {

// Only the main thread reports; the helpers' work shows in its node counts.
bool reporting() { return search.threadIndex == 0; }

void notify(SearchNotice notice) {
  if (searchHooks.notice && reporting()) searchHooks.notice(notice);
}

// The nodes of the search so far, the helpers' included.
uint32_t allThreadsNodes() { return search.nodeCount + helperNodes(); }

void reportIteration(int depth, int value) {
  if (!searchHooks.iteration || !reporting()) return;
  const IterationReport report{depth, value, allThreadsNodes(), search.searchStartTime, search.rootLines[0],
                               search.shortestMateFound != 0};
  searchHooks.iteration(report);
}

// The mate distances of the table and the tree are measured from at most this
// ply, so that a stored value always fits its field.
constexpr uint16_t kMaxStartPly = 455;

// One of the root's clock checks. In analysis mode a waiting line of input
// stops the search as the deadline does, so the command loop can answer it.
bool timeToStop() {
  if (!reporting()) return helpersMustStop();
  if (clockMilliseconds() >= deadline || search.nodeCount >= nodeLimit) return true;
  return game.analyzeMode && analysisInputWaiting();
}

// Moves root move i to the front together with its line, keeping the order
// of the others.
void moveToFront(Move* list, int i) {
  const Move move = list[i];
  PathMove* line = search.rootLines[i];
  for (int j = i; j > 0; --j) {
    list[j] = list[j - 1];
    search.rootLines[j] = search.rootLines[j - 1];
  }
  list[0] = move;
  search.rootLines[0] = line;
}

// The root has no legal move: the driver ends the game, and the next search
// (should one come) stops after its first root move.
void noLegalMoveAtRoot(Move& bestMoveOut) {
  noLegalMove = 1;
  moveNowRequest = 1;
  bestMoveOut.from = 0;
}

// What the helpers start from, written by the main thread before it starts them.
int8_t helperLimit = 0;
int16_t helperRootScore = 0;

int16_t negated(int v) { return static_cast<int16_t>(-v); }

// The root of one search: its moves (each with its line in rootLines), the
// running value, and what the end of the search reports.
struct Root {
  Move* list;
  uint16_t count;
  int iterationLimit;
  int16_t score;                // the caller's value on entry: the first window's centre
  int16_t lastFirstValue;       // the first search of the latest root move
  double lastIterationElapsed;
  int stopDepth;                // the iteration during or after which the search stopped
};

// The search-wide state: deadline and clock watch, counters, stop flag,
// lines and the depth cap.
int64_t rootBudget() {
  int64_t budget = game.timeBudget;
  if (budget > budgetCap) budget = budgetCap;
  if (budget > hardTimeLimit) budget = hardTimeLimit;
  return budget;
}

void startSearch() {
  const int64_t startMs = clockMilliseconds();
  deadline = startMs + rootBudget();
  startClockWatch(startMs);
  lists.generateCalls = 0;
  lists.generatedMoves = 0;
  search.shortestMateFound = 0;
  if (moveNowRequest) {
    moveNowRequest = 0;
    search.stopFlag = 1;
  } else {
    search.stopFlag = 0;
  }
  search.searchStartTime = clockSeconds();
  noLegalMove = 0;
  expectedReply = Move{};
  for (PathMove*& slot : search.rootLines) {
    freeLine(slot);
    slot = nullptr;
  }
  search.quiesCount = search.leafCount = search.interiorCount = search.nodeCredit = search.nodeCount = 0;
  search.ttWrites = search.ttReads = search.ttHits = search.ttCollisions = 0;
  search.illegalTableMoves = 0;

  // checkCount is what the latest analysis left, not a fresh look at the root.
  if (game.timeBudget >= 3000)
    depthCap = pins.checkCount != 0 ? 10 : 96;
  else if (material.bareKing[pos.sideToMove] || material.onlyPawns[pos.sideToMove])
    depthCap = 12;
}

// The front end's list of root moves to search, when it gave one; a list
// that names none of the legal moves leaves them all.
void keepAllowedRootMoves(Root& root) {
  if (rootMovesAllowedCount == 0) return;
  uint16_t kept = 0;
  for (uint16_t i = 0; i < root.count; ++i) {
    const Move m = root.list[i];
    for (int j = 0; j < rootMovesAllowedCount; ++j) {
      const Move& a = rootMovesAllowed[j];
      if (a.from == m.from && a.to == m.to && a.promotion == m.promotion) {
        root.list[kept++] = m;
        break;
      }
    }
  }
  if (kept > 0) root.count = kept;
}

// A depth limit of 0: the capture search of the root alone, which chooses no
// move and changes no value.
void searchCapturesOnly(Move& bestMoveOut) {
  buildEvalTables();
  quiesce(-16000, 16000, search.rootLines[0], kTtProbe);
  freeLine(search.rootLines[0]);
  search.rootLines[0] = nullptr;
  bestMoveOut.from = 0;
}

// The root ply, the history counters, the tables, the sorted root list with
// the table move first, and a line for each move. False when there is no
// legal move.
bool prepareRoot(Root& root, int8_t limit) {
  search.startPly = pos.gamePly;
  root.iterationLimit = static_cast<int8_t>(limit < depthCap ? limit : depthCap);
  root.stopDepth = root.iterationLimit + 1;
  if (pos.gamePly > kMaxStartPly) {
    notify(noticeStartPlyTooBig);
    search.startPly = kMaxStartPly;
  }
  memset(search.historyTable, 0, sizeof search.historyTable);
  if (reporting()) {
    // Entries are never aged (timeStamp is on), so there is no sweep here.
    if (transpo && settings.showHashStats && searchHooks.tableRemaining)
      searchHooks.tableRemaining(countFilledEntries());
    // The helpers start from this position, its tables built.
    buildEvalTables();
  }

  root.list = nullptr;
  root.count = 0;
  generateMoves(root.list, root.count);
  if (root.count == 0) return false;
  keepAllowedRootMoves(root);
  sortRootMoves(root.list, root.count);

  if (transpo) {
    TtHit hit;
    if (ttProbe(pos.hashKey[pos.gamePly], hit)) {
      if (!tableMoveIsSane(hit.move)) {
        if (searchHooks.illegalTableMove && reporting()) searchHooks.illegalTableMove(hit.move, false);
        search.illegalTableMoves = 1;
      } else if (ttMove) {
        for (int j = 0; j < root.count; ++j)
          if (sameMove(root.list[j], hit.move)) {
            moveToFront(root.list, j);
            break;
          }
      }
    }
  }
  for (int i = 0; i < root.count; ++i) {
    PathMove* first = newPathMove();
    setPathMoveText(first, root.list[i]);
    search.rootLines[i] = first;
  }
  return true;
}

// A search the hard limit cut short gives no value: the move keeps its
// place, and only a fully searched bound is used. These two return false for
// such a search.

// The first root move: an aspiration window around the last value (the whole
// window at depth 1), re-searched open on the side it failed.
bool searchFirstRootMove(Root& root, int d) {
  const int8_t childDepth = static_cast<int8_t>(d - 1);
  int16_t alpha = -16000, beta = 16000;
  if (d > 1) {
    const int16_t pawn = pieceValue[White | pawnBit];
    alpha = static_cast<int16_t>(root.score - pawn);
    beta = static_cast<int16_t>(root.score + pawn);
  }
  const int16_t v = negated(searchNode(childDepth, negated(beta), negated(alpha), search.rootLines[0]->next));
  if (search.searchInterrupted) {
    if (d == 1) root.score = 0;
    return false;
  }
  root.lastFirstValue = v;
  if (search.stopFlag) {
    if (d == 1) root.score = 0;
    reportIteration(d, v);
  } else if (v >= beta) {
    reportIteration(d, v);
    const int16_t r = negated(searchNode(childDepth, -16000, negated(v), search.rootLines[0]->next));
    root.score = search.searchInterrupted ? v : r;
  } else if (v <= alpha) {
    reportIteration(d, v);
    const int16_t r = negated(searchNode(childDepth, negated(v), 16000, search.rootLines[0]->next));
    root.score = search.searchInterrupted ? v : r;
  } else {
    root.score = v;
    reportIteration(d, v);
  }
  return true;
}

// A later root move: a null window at the best value; a move that beats it
// is searched again open above and takes the lead.
bool searchLaterRootMove(Root& root, int i, int d) {
  const int8_t childDepth = static_cast<int8_t>(d - 1);
  const int16_t v = negated(searchNode(childDepth, negated(root.score + 1), negated(root.score), search.rootLines[i]->next));
  if (search.searchInterrupted) return false;
  root.lastFirstValue = v;
  if (v > root.score && !search.stopFlag) {
    // The null window proved the move better: it leads even if its
    // re-search is cut short.
    const int16_t r = negated(searchNode(childDepth, -16000, negated(v), search.rootLines[i]->next));
    root.score = search.searchInterrupted ? v : r;
    moveToFront(root.list, i);
  }
  return true;
}

// One iteration at depth d over the root moves, with the root's clock checks
// and stop rules; true when the search ends with it.
bool iterate(Root& root, int d) {
  ++search.nodeCount;
  ++search.interiorCount;
  if (timeToStop()) {
    search.stopFlag = 1;
    root.score = root.lastFirstValue;
    root.stopDepth = d;
    return true;
  }
  int searchedMoves = 0;
  for (int i = 0; i < root.count; ++i) {
    const Move move = root.list[i];
    makeMove(move);
    const bool searched = i == 0 ? searchFirstRootMove(root, d) : searchLaterRootMove(root, i, d);
    unmakeMove();
    if (!searched) break;
    ++searchedMoves;
    if (timeToStop()) search.stopFlag = 1;
    if (search.stopFlag) break;
    if (root.score == 10000 - d) {  // a mate in d plies: nothing shorter can be found
      if (game.analyzeMode) {
        search.shortestMateFound = 1;
      } else {
        notify(noticeShortestMateStop);
        search.stopFlag = 1;
        break;
      }
    }
  }
  if (searchHooks.iterationDone && reporting() && (searchedMoves == root.count || root.score == 10000 - d)) {
    const IterationReport done{d, root.score, allThreadsNodes(), search.searchStartTime, search.rootLines[0], search.shortestMateFound != 0};
    searchHooks.iterationDone(done);
  }
  root.lastIterationElapsed = clockSeconds() - search.searchStartTime;
  addHistory(root.list[0], d);
  if (!game.analyzeMode && root.score <= -9900) {
    notify(noticeBestValueLoses);
    search.stopFlag = 1;
    root.stopDepth = d;
    return true;
  }
  if (timeToStop()) search.stopFlag = 1;
  if (search.stopFlag) {
    root.stopDepth = d;
    return true;
  }
  return false;
}

// The chosen move, the root list and lines released, the statistics and the
// root's table entry.
void finishSearch(Root& root, Move& bestMoveOut) {
  bestMoveOut = root.list[0];
  const PathMove* reply = search.rootLines[0] != nullptr ? search.rootLines[0]->next : nullptr;
  expectedReply = reply != nullptr ? reply->move : Move{};
  releaseMoveList(root.list);
  for (int i = 0; i < root.count; ++i) {
    freeLine(search.rootLines[i]);
    search.rootLines[i] = nullptr;
  }
  search.nodeCount -= search.nodeCredit;
  const uint32_t helpers = helperNodes();
  SearchStatistics stats{};
  stats.detailed = settings.showHashStats != 0;
  stats.tableOn = transpo != 0;
  stats.elapsedSeconds = root.lastIterationElapsed;
  stats.nodes = search.nodeCount + helpers;
  stats.interior = search.interiorCount;
  stats.leaves = search.leafCount;
  stats.quiescence = search.quiesCount;
  if (transpo) {
    int storeDepth = root.stopDepth - 1;
    if (storeDepth < 0) storeDepth = 0;  // a limit below 1 runs no iteration
    ttStore(pos.hashKey[pos.gamePly], storeDepth, boundExact, root.score, bestMoveOut, search.nodeCount + search.nodeCredit);
    if (settings.showHashStats) {
      // Counted after the root's own entry, which they include.
      stats.filled = countFilledEntries();
      stats.fillPercent = fillPercentage();
      stats.reads = search.ttReads;
      stats.hits = search.ttHits;
      stats.writes = search.ttWrites;
      stats.collisions = search.ttCollisions;
      stats.expectedCollisions = expectedCollisions(stats.filled + search.ttCollisions);
    }
    stats.illegalTableMoves = search.illegalTableMoves;
  }
  stats.generatedMoves = lists.generatedMoves;
  stats.generateCalls = lists.generateCalls;
  if (searchHooks.statistics && (stats.detailed || stats.illegalTableMoves != 0)) searchHooks.statistics(stats);
}

// A helper's search of the main thread's root, iteration by iteration until
// the main thread stops it; every other helper starts one ply deeper, so
// that the threads are not all at the same depth of the same tree.
void helperSearch(int index) {
  pos = helperRootPosition();
  search.threadIndex = index;
  // Its clock watch is the fresh record's: no limit of its own (it reads
  // none of the limits, which the main thread may change meanwhile).
  Root root{};
  root.score = helperRootScore;
  if (prepareRoot(root, helperLimit)) {
    for (int d = 1 + (index & 1); d <= root.iterationLimit; ++d)
      if (iterate(root, d)) break;
    releaseMoveList(root.list);
  }
  for (int i = 0; i < root.count; ++i) freeLine(search.rootLines[i]);
  publishHelperNodes(index, search.nodeCount - search.nodeCredit);
  releasePathPool();
}

}  // namespace

void retimeSearch() {
  const int64_t nowMs = clockMilliseconds();
  deadline = nowMs + rootBudget();
  search.hardDeadline = hardTimeLimit >= kNoTimeLimit ? kNoTimeLimit : nowMs + hardTimeLimit;
}

void think(int8_t limit, Move& bestMoveOut, int16_t& bestScoreOut) {
  startSearch();
  if (limit == 0) {
    searchCapturesOnly(bestMoveOut);
    return;
  }
  Root root{};
  root.score = bestScoreOut;
  if (!prepareRoot(root, limit)) {
    noLegalMoveAtRoot(bestMoveOut);
    return;
  }
  helperLimit = limit;
  helperRootScore = root.score;
  startHelpers(helperSearch);
  for (int d = 1; d <= root.iterationLimit; ++d)
    if (iterate(root, d)) break;
  stopHelpers();
  finishSearch(root, bestMoveOut);
  bestScoreOut = root.score;
}

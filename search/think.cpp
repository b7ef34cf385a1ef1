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

int depthCap = 96;
SearchHooks searchHooks{};

namespace {

// The running search's limits, the main thread's copy: the root and its
// clock checks read them, a ponder hit retimes them.
SearchLimits running;
// The clock value at which the root stops.
int64_t deadline = 0;

// Only the main thread reports; the helpers' work shows in its node counts.
bool reporting() { return search.threadIndex == 0; }

void notify(SearchNotice notice) {
  if (searchHooks.notice && reporting()) searchHooks.notice(notice);
}

// The nodes of the search so far, the helpers' included.
uint32_t allThreadsNodes() { return search.nodeCount + helperNodes(); }

int selDepth() { return search.maxPly - search.rootPly; }

void reportIteration(int depth, int value, ReportBound bound) {
  if (!searchHooks.iteration || !reporting()) return;
  const IterationReport report{depth, value, allThreadsNodes(), search.searchStartTime, search.rootLines[0],
                               search.shortestMateFound != 0, 1, selDepth(), bound, true};
  searchHooks.iteration(report);
}

// The mate distances of the table and the tree are measured from at most this
// ply, so that a stored value always fits its field.
constexpr uint16_t kMaxStartPly = 455;

// One of the root's clock checks. In analysis mode a waiting line of input
// stops the search as the deadline does, so the command loop can answer it.
bool timeToStop() {
  if (!reporting()) return helpersMustStop();
  if (clockMilliseconds() >= deadline || search.nodeCount >= search.nodeLimit) return true;
  return game.analyzeMode && analysisInputWaiting();
}

// Moves root move i to place `to` together with its line, keeping the order
// of the others.
void moveToPlace(Move* list, int i, int to) {
  const Move move = list[i];
  PathMove* line = search.rootLines[i];
  for (int j = i; j > to; --j) {
    list[j] = list[j - 1];
    search.rootLines[j] = search.rootLines[j - 1];
  }
  list[to] = move;
  search.rootLines[to] = line;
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
  int lines;                    // lines wanted, at most count
  int linesDone;                // lines of the latest iteration searched to the end
  int16_t score;                // the caller's value on entry: the first window's centre
  int16_t lineScore[kMaxLines]; // the further lines' values (line 0's is score)
  int16_t lastFirstValue;       // the first search of the latest root move
  double lastIterationElapsed;
  int stopDepth;                // the iteration during or after which the search stopped
};

// The search-wide state: deadline and clock watch, counters, stop flag,
// lines and the depth cap.
int64_t rootBudget() {
  int64_t budget = running.budgetMs;
  if (budget > running.budgetCapMs) budget = running.budgetCapMs;
  if (budget > running.hardLimitMs) budget = running.hardLimitMs;
  return budget;
}

void startSearch() {
  const int64_t startMs = clockMilliseconds();
  deadline = startMs + rootBudget();
  startClockWatch(startMs, running.hardLimitMs, running.nodes > 0 ? running.nodes : UINT64_MAX);
  lists.generateCalls = 0;
  lists.generatedMoves = 0;
  search.shortestMateFound = 0;
  search.stopFlag = running.stopAfterFirstMove ? 1 : 0;
  search.searchStartTime = clockSeconds();
  search.rootPly = search.maxPly = pos.gamePly;
  search.currentDepth = 0;
  for (PathMove*& slot : search.rootLines) {
    freeLine(slot);
    slot = nullptr;
  }
  search.quiesCount = search.leafCount = search.interiorCount = search.nodeCredit = search.nodeCount = 0;
  search.ttWrites = search.ttReads = search.ttHits = search.ttCollisions = 0;
  search.illegalTableMoves = 0;

  // checkCount is what the latest analysis left, not a fresh look at the root.
  if (running.budgetMs >= 3000)
    depthCap = pins.checkCount != 0 ? 10 : 96;
  else if (material.bareKing[pos.sideToMove] || material.onlyPawns[pos.sideToMove])
    depthCap = 12;
}

// The front end's list of root moves to search, when it gave one; a list
// that names none of the legal moves leaves them all.
void keepAllowedRootMoves(Root& root) {
  if (running.allowedCount == 0) return;
  uint16_t kept = 0;
  for (uint16_t i = 0; i < root.count; ++i) {
    const Move m = root.list[i];
    for (int j = 0; j < running.allowedCount; ++j) {
      const Move& a = running.allowed[j];
      if (a.from == m.from && a.to == m.to && a.promotion == m.promotion) {
        root.list[kept++] = m;
        break;
      }
    }
  }
  if (kept > 0) root.count = kept;
}

// After a losing score the generator lists the king's moves twice (the
// search is the design's with them); lines of their own must each start with
// another move, so a search of several lines keeps each root move once.
void dropRepeatedRootMoves(Root& root) {
  uint16_t kept = 0;
  for (uint16_t i = 0; i < root.count; ++i) {
    bool seen = false;
    for (uint16_t j = 0; j < kept && !seen; ++j) seen = sameMove(root.list[j], root.list[i]);
    if (!seen) root.list[kept++] = root.list[i];
  }
  root.count = kept;
}

// A depth limit of 0: the capture search of the root alone, which chooses no
// move and changes no value.
void searchCapturesOnly() {
  buildEvalTables();
  quiesce(-16000, 16000, search.rootLines[0], kTtProbe);
  freeLine(search.rootLines[0]);
  search.rootLines[0] = nullptr;
}

// The root ply, the history counters, the tables, the sorted root list with
// the table move first, and a line for each move. False when there is no
// legal move.
bool prepareRoot(Root& root, int8_t limit, int lines) {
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
  if (lines > 1) dropRepeatedRootMoves(root);
  root.lines = lines < root.count ? lines : root.count;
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
            moveToPlace(root.list, j, 0);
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

// The value of line k: line 0's is the root's score.
int16_t& lineValue(Root& root, int k) { return k == 0 ? root.score : root.lineScore[k]; }

// The first root move of line k (the root's first move for line 0; line k
// searches the moves from place k on, the k better ones left out): an
// aspiration window around the line's last value (the whole window at depth
// 1), re-searched open on the side it failed. Only the best line reports
// each step, as a single line always has.
bool searchFirstRootMove(Root& root, int k, int d) {
  int16_t& score = lineValue(root, k);
  const int8_t childDepth = static_cast<int8_t>(d - 1);
  int16_t alpha = -16000, beta = 16000;
  if (d > 1) {
    const int16_t pawn = pieceValue[White | pawnBit];
    alpha = static_cast<int16_t>(score - pawn);
    beta = static_cast<int16_t>(score + pawn);
  }
  const int16_t v = negated(searchNode(childDepth, negated(beta), negated(alpha), search.rootLines[k]->next));
  if (search.searchInterrupted) {
    if (d == 1) score = 0;
    return false;
  }
  if (k == 0) root.lastFirstValue = v;
  const bool report = k == 0;
  if (search.stopFlag) {
    if (d == 1) score = 0;
    if (report) reportIteration(d, v, reportExact);
  } else if (v >= beta) {
    if (report) reportIteration(d, v, reportLower);
    const int16_t r = negated(searchNode(childDepth, -16000, negated(v), search.rootLines[k]->next));
    score = search.searchInterrupted ? v : r;
  } else if (v <= alpha) {
    if (report) reportIteration(d, v, reportUpper);
    const int16_t r = negated(searchNode(childDepth, negated(v), 16000, search.rootLines[k]->next));
    score = search.searchInterrupted ? v : r;
  } else {
    score = v;
    if (report) reportIteration(d, v, reportExact);
  }
  return true;
}

// A later root move of line k: a null window at the line's best value; a
// move that beats it is searched again open above and takes the line's lead.
bool searchLaterRootMove(Root& root, int k, int i, int d) {
  int16_t& score = lineValue(root, k);
  const int8_t childDepth = static_cast<int8_t>(d - 1);
  const int16_t v = negated(searchNode(childDepth, negated(score + 1), negated(score), search.rootLines[i]->next));
  if (search.searchInterrupted) return false;
  if (k == 0) root.lastFirstValue = v;
  if (v > score && !search.stopFlag) {
    // The null window proved the move better: it leads even if its
    // re-search is cut short.
    const int16_t r = negated(searchNode(childDepth, -16000, negated(v), search.rootLines[i]->next));
    score = search.searchInterrupted ? v : r;
    moveToPlace(root.list, i, k);
  }
  return true;
}

void reportRootMove(int d, const Move& move, int number) {
  if (searchHooks.rootMove == nullptr || !reporting()) return;
  if (clockSeconds() - search.searchStartTime < 1.0) return;
  searchHooks.rootMove(RootMoveReport{d, move, number});
}

enum LineOutcome : uint8_t { lineGoesOn, lineStopped, lineCut };

// Line k of iteration d over the root moves from place k on, with the root's
// clock checks and stop rules. lineCut: a root move's search was cut short
// (the line's remaining moves unsearched).
LineOutcome searchLine(Root& root, int k, int d, int& searchedMoves) {
  for (int i = k; i < root.count; ++i) {
    const Move move = root.list[i];
    reportRootMove(d, move, i + 1);
    makeMove(move);
    const bool searched = i == k ? searchFirstRootMove(root, k, d) : searchLaterRootMove(root, k, i, d);
    unmakeMove();
    if (!searched) return lineCut;
    ++searchedMoves;
    if (timeToStop()) search.stopFlag = 1;
    if (search.stopFlag) return i + 1 == root.count ? lineStopped : lineCut;
    if (k == 0 && root.score == 10000 - d) {  // a mate in d plies: nothing shorter can be found
      // Analysis, and a search asked for further lines, goes on.
      if (game.analyzeMode || root.lines > 1) {
        search.shortestMateFound = 1;
      } else {
        notify(noticeShortestMateStop);
        search.stopFlag = 1;
        return lineStopped;
      }
    }
  }
  return lineGoesOn;
}

void reportLines(const Root& root, int d) {
  for (int k = 0; k < root.linesDone; ++k) {
    const IterationReport done{d, root.lineScore[k], allThreadsNodes(), search.searchStartTime, search.rootLines[k],
                               search.shortestMateFound != 0, k + 1, selDepth(), reportExact, false};
    searchHooks.iterationDone(done);
  }
  search.nextProgressMs = clockMilliseconds() + 1000;
}

// A mate as short as the limits' "mate" asks for is proven.
bool mateLimitReached(const Root& root) {
  return reporting() && running.mate > 0 && root.score >= 10000 - (2 * running.mate - 1);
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
  search.currentDepth = d;
  int searchedMoves = 0;
  root.linesDone = 0;
  for (int k = 0; k < root.lines; ++k) {
    const LineOutcome outcome = searchLine(root, k, d, searchedMoves);
    if (outcome == lineCut) break;
    root.lineScore[k] = lineValue(root, k);
    root.linesDone = k + 1;
    if (outcome == lineStopped) break;
  }
  // One line: done when every root move was searched or a mate nothing can
  // shorten was found; several: the lines searched to the end.
  const bool oneLineDone = searchedMoves == root.count || root.score == 10000 - d;
  if (root.lines > 1 ? root.linesDone > 0 : oneLineDone) {
    if (root.lines == 1) root.linesDone = 1, root.lineScore[0] = root.score;
    if (searchHooks.iterationDone && reporting()) reportLines(root, d);
  }
  if (mateLimitReached(root) && (root.lines > 1 ? root.linesDone > 0 : oneLineDone)) search.stopFlag = 1;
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

// The root moves, their scores and lines into the result.
void keepRootMoves(const Root& root, SearchResult& result) {
  result.rootCount = root.count;
  result.lineCount = root.linesDone;
  for (int i = 0; i < root.count; ++i) {
    RootMoveResult& r = result.root[i];
    r.move = root.list[i];
    r.scored = i < root.linesDone;
    r.score = r.scored ? root.lineScore[i] : 0;
    r.lineLength = 0;
    for (const PathMove* p = search.rootLines[i]; p != nullptr && r.lineLength < kResultLineMoves; p = p->next)
      r.line[r.lineLength++] = p->move;
  }
}

// The chosen move, the root list and lines released, the statistics and the
// root's table entry.
void finishSearch(Root& root, SearchResult& result) {
  const Move bestMove = root.list[0];
  result.move = bestMove;
  const PathMove* reply = search.rootLines[0] != nullptr ? search.rootLines[0]->next : nullptr;
  result.ponder = reply != nullptr ? reply->move : Move{};
  result.depth = root.stopDepth <= root.iterationLimit ? root.stopDepth : root.iterationLimit;
  keepRootMoves(root, result);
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
    ttStore(pos.hashKey[pos.gamePly], storeDepth, boundExact, root.score, bestMove, search.nodeCount + search.nodeCredit);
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
  result.nodes = stats.nodes;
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
  if (prepareRoot(root, helperLimit, 1)) {
    for (int d = 1 + (index & 1); d <= root.iterationLimit; ++d)
      if (iterate(root, d)) break;
    releaseMoveList(root.list);
  }
  for (int i = 0; i < root.count; ++i) freeLine(search.rootLines[i]);
  publishHelperNodes(index, search.nodeCount - search.nodeCredit);
  releasePathPool();
}

}  // namespace

int64_t searchDeadline() { return deadline; }
int searchBudgetMs() { return running.budgetMs; }

void retimeSearch(const SearchLimits& limits) {
  running.budgetMs = limits.budgetMs;
  running.budgetCapMs = limits.budgetCapMs;
  running.hardLimitMs = limits.hardLimitMs;
  running.nodes = limits.nodes;
  running.depthOnly = limits.depthOnly;
  running.ponder = false;
  const int64_t nowMs = clockMilliseconds();
  deadline = nowMs + rootBudget();
  search.hardDeadline = running.hardLimitMs >= kNoTimeLimit ? kNoTimeLimit : nowMs + running.hardLimitMs;
  search.nodeLimit = running.nodes > 0 ? running.nodes : UINT64_MAX;
}

void think(const SearchLimits& limits, SearchResult& result) {
  running = limits;
  result.move = result.ponder = Move{};
  result.score = limits.scoreGuess;
  result.depth = 0;
  result.nodes = 0;
  result.noLegalMove = result.abandoned = false;
  result.lineCount = 0;
  result.rootCount = 0;
  startSearch();
  const int8_t limit = static_cast<int8_t>(limits.iterationLimit);
  if (limit == 0) {
    searchCapturesOnly();
    result.nodes = search.nodeCount;
    return;
  }
  Root root{};
  root.score = limits.scoreGuess;
  const int lines = limits.lines < 1 ? 1 : limits.lines > kMaxLines ? kMaxLines : limits.lines;
  if (!prepareRoot(root, limit, lines)) {
    result.noLegalMove = true;
    return;
  }
  helperLimit = limit;
  helperRootScore = root.score;
  startHelpers(helperSearch);
  for (int d = 1; d <= root.iterationLimit; ++d)
    if (iterate(root, d)) break;
  stopHelpers();
  finishSearch(root, result);
  result.score = root.score;
  result.abandoned = search.turnAbandoned != 0;
}

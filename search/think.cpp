#include "search/think.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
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
#include "search/output.h"
#include "search/quiesce.h"
#include "search/transtable.h"
#include "search/tree.h"

int64_t deadline = 0;
int depthCap = 96;
uint8_t moveNowRequest = 0;
uint8_t noLegalMove = 0;

namespace {

// The mate distances of the table and the tree are measured from at most this
// ply, so that a stored value always fits its field.
constexpr uint16_t kMaxStartPly = 455;

// One of the root's clock checks. In analysis mode a waiting line of input
// stops the search as the deadline does, so the command loop can answer it.
bool timeToStop() {
  if (clockMilliseconds() >= deadline) return true;
  return analyzeMode && analysisInputWaiting();
}

// Moves root move i to the front together with its line, keeping the order
// of the others.
void moveToFront(Move* list, int i) {
  const Move move = list[i];
  PathMove* line = rootLines[i];
  for (int j = i; j > 0; --j) {
    list[j] = list[j - 1];
    rootLines[j] = rootLines[j - 1];
  }
  list[0] = move;
  rootLines[0] = line;
}

// The root has no legal move: the driver ends the game, and the next search
// (should one come) stops after its first root move.
void noLegalMoveAtRoot(Move& bestMoveOut) {
  noLegalMove = 1;
  moveNowRequest = 1;
  bestMoveOut.from = 0;
}

int16_t negated(int v) { return static_cast<int16_t>(-v); }

}  // namespace

void think(int8_t limit, Move& bestMoveOut, int16_t& bestScoreOut) {
  const int64_t startMs = clockMilliseconds();
  int64_t budget = timeBudget;
  if (budget > budgetCap) budget = budgetCap;
  if (budget > hardTimeLimit) budget = hardTimeLimit;
  deadline = startMs + budget;
  startClockWatch(startMs);
  generateCalls = 0;
  generatedMoves = 0;
  shortestMateFound = 0;
  if (moveNowRequest) {
    moveNowRequest = 0;
    stopFlag = 1;
  } else {
    stopFlag = 0;
  }
  searchStartTime = clockSeconds();
  noLegalMove = 0;
  for (PathMove*& slot : rootLines) {
    freeLine(slot);
    slot = nullptr;
  }
  quiesCount = leafCount = interiorCount = nodeCredit = nodeCount = 0;
  ttWrites = ttReads = ttHits = ttCollisions = 0;
  illegalTableMoves = 0;

  // checkCount is what the latest analysis left, not a fresh look at the root.
  if (timeBudget >= 3000)
    depthCap = checkCount != 0 ? 10 : 96;
  else if (bareKing[sideToMove] || onlyPawns[sideToMove])
    depthCap = 12;

  if (limit == 0) {
    buildEvalTables();
    TtInfo probe;
    probe.kind = ttInfoProbe;
    quiesce(-16000, 16000, rootLines[0], probe);
    freeLine(rootLines[0]);
    rootLines[0] = nullptr;
    bestMoveOut.from = 0;
    return;
  }

  startPly = gamePly;
  const int8_t iterationLimit = static_cast<int8_t>(limit < depthCap ? limit : depthCap);
  if (gamePly > kMaxStartPly) {
    printf("Warning: startPly too big!\n");
    startPly = kMaxStartPly;
  }
  // Entries are never aged (timeStamp is on), so there is no sweep here.
  if (transpo && showHashStats)
    printf("[%lu positions remaining in transposition table]\n", static_cast<unsigned long>(countFilledEntries()));
  memset(historyTable, 0, sizeof historyTable);
  buildEvalTables();

  Move* rootList = nullptr;
  uint16_t count = 0;
  generateMoves(rootList, count);
  if (count == 0) {
    noLegalMoveAtRoot(bestMoveOut);
    return;
  }
  sortRootMoves(rootList, count);

  if (transpo) {
    TtHit hit;
    if (ttProbe(hashKey[gamePly], hit)) {
      if (!tableMoveIsSane(hit.move)) {
        reportIllegalTableMove(hit.move, false);
        illegalTableMoves = 1;
      } else if (ttMove) {
        for (int j = 0; j < count; ++j)
          if (sameMove(rootList[j], hit.move)) {
            moveToFront(rootList, j);
            break;
          }
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    PathMove* first = newPathMove();
    formatMoveText(rootList[i], first->text);
    first->move = rootList[i];
    rootLines[i] = first;
  }

  int16_t& score = bestScoreOut;
  int16_t lastFirstValue = 0;  // the first search of the latest root move
  double lastIterationElapsed = 0.0;
  int stopDepth = iterationLimit + 1;  // the iteration during or after which the search stopped
  for (int d = 1; d <= iterationLimit; ++d) {
    ++nodeCount;
    ++interiorCount;
    if (timeToStop()) {
      stopFlag = 1;
      score = lastFirstValue;
      stopDepth = d;
      break;
    }
    const int8_t childDepth = static_cast<int8_t>(d - 1);
    for (int i = 0; i < count; ++i) {
      const Move move = rootList[i];
      makeMove(move);
      // A search the hard limit cut short gives no value: the move keeps its
      // place, and only a fully searched bound is used.
      if (i == 0) {
        int16_t alpha = -16000, beta = 16000;
        if (d > 1) {
          const int16_t pawn = pieceValue[White | pawnBit];
          alpha = static_cast<int16_t>(score - pawn);
          beta = static_cast<int16_t>(score + pawn);
        }
        const int16_t v = negated(searchNode(childDepth, negated(beta), negated(alpha), rootLines[0]->next));
        if (searchInterrupted) {
          if (d == 1) score = 0;
          unmakeMove();
          break;
        }
        lastFirstValue = v;
        if (stopFlag) {
          if (d == 1) score = 0;
          printThinkingLine(d, v);
        } else if (v >= beta) {
          printThinkingLine(d, v);
          const int16_t r = negated(searchNode(childDepth, -16000, negated(v), rootLines[0]->next));
          score = searchInterrupted ? v : r;
        } else if (v <= alpha) {
          printThinkingLine(d, v);
          const int16_t r = negated(searchNode(childDepth, negated(v), 16000, rootLines[0]->next));
          score = searchInterrupted ? v : r;
        } else {
          score = v;
          printThinkingLine(d, v);
        }
      } else {
        const int16_t v =
            negated(searchNode(childDepth, negated(score + 1), negated(score), rootLines[i]->next));
        if (searchInterrupted) {
          unmakeMove();
          break;
        }
        lastFirstValue = v;
        if (v > score && !stopFlag) {
          // The null window proved the move better: it leads even if its
          // re-search is cut short.
          const int16_t r = negated(searchNode(childDepth, -16000, negated(v), rootLines[i]->next));
          score = searchInterrupted ? v : r;
          moveToFront(rootList, i);
        }
      }
      unmakeMove();
      if (timeToStop()) stopFlag = 1;
      if (stopFlag) break;
      if (score == 10000 - d) {  // a mate in d plies: nothing shorter can be found
        if (analyzeMode) {
          shortestMateFound = 1;
        } else {
          if (postMode) printf("--> Shortest mate found, stop searching\n");
          stopFlag = 1;
          break;
        }
      }
    }
    lastIterationElapsed = clockSeconds() - searchStartTime;
    addHistory(rootList[0], d);
    if (!analyzeMode && score <= -9900) {
      if (postMode) printf("--> Best value loses, stop searching\n");
      stopFlag = 1;
      stopDepth = d;
      break;
    }
    if (timeToStop()) stopFlag = 1;
    if (stopFlag) {
      stopDepth = d;
      break;
    }
  }

  bestMoveOut = rootList[0];
  releaseMoveList(rootList);
  for (int i = 0; i < count; ++i) {
    freeLine(rootLines[i]);
    rootLines[i] = nullptr;
  }
  nodeCount -= nodeCredit;
  if (showHashStats) printNodeStatistics(lastIterationElapsed);
  if (transpo) {
    int storeDepth = stopDepth - 1;
    if (storeDepth < 0) storeDepth = 0;  // a limit below 1 runs no iteration
    ttStore(hashKey[gamePly], storeDepth, boundExact, score, bestMoveOut, nodeCount + nodeCredit);
    if (showHashStats) printTableStatistics();
    if (illegalTableMoves != 0) printf("Error (illegal moves): %d\n", static_cast<int>(illegalTableMoves));
  }
  if (showHashStats) printMoveGenStatistics();
}

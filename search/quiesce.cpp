#include "search/quiesce.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/ordering.h"

int16_t evaluateLeaf(TtInfo info) {
  // The probe comes first in meaning; it is made after the analysis, which
  // does not depend on it, so that the slot can arrive from memory meanwhile.
  const bool probe = info.kind == ttInfoProbe && transpo;
  if (probe) ttPrefetch(pos.hashKey[pos.gamePly]);
  analysePinsAndChecks();
  const bool hasMove = sideHasLegalMove();
  if (info.kind == ttInfoProbe) info.kind = (probe && ttProbe(pos.hashKey[pos.gamePly], info.hit)) ? ttInfoHit : ttInfoNone;
  if (!hasMove) return pins.checkCount != 0 ? static_cast<int16_t>(pos.gamePly - search.startPly - 10000) : 0;
  if (pins.checkCount != 0) return -16000;  // a side in check may not stand pat

  int16_t v = evaluate();
  if (ttValue && info.kind == ttInfoHit) {
    const TtHit& entry = info.hit;
    if (keepMethod == keepBigAll) {
      search.nodeCredit += entry.nodes;
      search.nodeCount += entry.nodes;
    }
    if (entry.bound == boundExact)
      v = entry.value;
    else if (entry.bound == boundUpper) {
      if (v > entry.value) v = entry.value;
    } else if (entry.bound == boundLower) {
      if (v < entry.value) v = entry.value;
    }
  }
  return v;
}

int16_t quiesce(int16_t alpha, int16_t beta, PathMove*& pvSlot, TtInfo info) {
  if (pos.gamePly > search.maxPly) search.maxPly = pos.gamePly;
  const int16_t standPat = evaluateLeaf(info);
  if (standPat >= beta) {
    ++search.leafCount;
    ++search.nodeCount;
    freeLine(pvSlot);
    pvSlot = nullptr;
    return standPat;
  }
  int16_t a = alpha > standPat ? alpha : standPat;

  Move* list = nullptr;
  uint16_t count = 0;
  // No move may be made at the last ply of the game record: such a node
  // takes its stand-pat value as if it had no captures.
  if (pos.gamePly < kRecordSize - 1) generateCaptures(list, count);
  if (count == 0) {
    ++search.leafCount;
    ++search.nodeCount;
    freeLine(pvSlot);
    pvSlot = nullptr;
    return standPat;
  }

  ++search.interiorCount;
  ++search.quiesCount;
  ++search.nodeCount;
  int16_t best = standPat;
  Move refMove{};

  if (ref) {
    if (pvSlot != nullptr) {
      PathMove* p = pvSlot;
      refMove = p->move;
      makeMove(refMove);
      int16_t v =
          static_cast<int16_t>(-quiesce(static_cast<int16_t>(-beta), static_cast<int16_t>(-a), p->next, kTtProbe));
      unmakeMove();
      if (v > best) {
        if (v >= beta) {
          releaseMoveList(list);
          return v;
        }
        if (v > a) a = v;
        best = v;
      } else {
        freeLine(pvSlot);
        pvSlot = nullptr;
      }
    }
  } else if (pvSlot != nullptr) {
    freeLine(pvSlot);
    pvSlot = nullptr;
  }

  // No history is added below the capture search.
  MoveOrder order;
  startMoveOrder(order, list, count, true);
  for (int i = count - 1; i >= 0; --i) {
    const Move move = nextOrderedMove(order, i);
    if (!sameMove(move, refMove)) {
      makeMove(move);
      PathMove* line = nullptr;
      int16_t v = static_cast<int16_t>(-quiesce(static_cast<int16_t>(-beta), static_cast<int16_t>(-a), line, kTtProbe));
      unmakeMove();
      if (v > best) {
        best = v;
        setPathMoveText(restartLine(pvSlot), move);
        pvSlot->next = line;
        if (v >= beta) break;
        if (v > a) a = v;
      } else {
        freeLine(line);
      }
    }
  }
  releaseMoveList(list);
  return best;
}

#include "search/node.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "search/clockwatch.h"
#include "search/ordering.h"
#include "search/report.h"
#include "search/quiesce.h"
#include "search/transtable.h"
#include "search/tree.h"

namespace {

// A Chess960 castling's king may land on its rook's square or stay on its
// own: the right, the king and the rook where the rule puts them, the way empty.
bool chess960CastlingIsSane(const Move& move, Colour side) {
  const CastlingRule& r = pos.castling.rule[castlingIndex(side, (move.flags & flagCastleLong) != 0)];
  if (!(pos.castleRights[pos.gamePly] & r.right) || move.from != r.kingFrom || move.to != r.kingTo) return false;
  if (pos.board[r.rookFrom] != (rookBit | side)) return false;
  for (int i = 0; i < r.emptyCount; ++i)
    if (pos.board[r.empty[i]] != 0) return false;
  return true;
}

}  // namespace

bool tableMoveIsSane(const Move& move) {
  const Colour side = pos.sideToMove;
  const PieceCode mover = pos.board[move.from];
  if (mover == 0 || (mover & offBoard) || colourOf(mover) != side) return false;
  if ((move.flags & (flagCastleShort | flagCastleLong)) && !pos.castling.standard)
    return mover == (kingBit | side) && chess960CastlingIsSane(move, side);
  const PieceCode target = pos.board[move.to];
  if (!(move.flags & flagCapture)) return target == 0;
  if (target == 0) return (move.flags & flagEnPassant) != 0;
  return !(target & offBoard) && colourOf(target) != side;
}


namespace {

enum MoveOutcome : uint8_t { goOn, cutOff, stopped };

struct NodeWindow {
  int16_t alpha;
  int16_t beta;
  int16_t best;
  int8_t depth;
  bool firstFull;
  Move bestMove;
};

// One move of the node's principal-variation loop: the first move gets the
// whole window, later ones a null window at alpha and, when they beat the
// best value, a re-search open above.
MoveOutcome searchOneMove(NodeWindow& w, const Move& move, PathMove*& pvSlot) {
  PathMove* holder = nullptr;
  bool improved = false;
  const int8_t childDepth = static_cast<int8_t>(w.depth - 1);
  if (w.firstFull) {
    holder = newPathMove();
    pvSlot = holder;
    ttPrefetch(makeMove(move));
    int16_t v = static_cast<int16_t>(-searchNode(childDepth, static_cast<int16_t>(-w.beta),
                                                 static_cast<int16_t>(-w.alpha), holder->next));
    unmakeMove();
    w.firstFull = false;
    w.best = v;
    improved = true;
  } else {
    ttPrefetch(makeMove(move));
    PathMove* line = nullptr;
    int16_t v = static_cast<int16_t>(-searchNode(childDepth, static_cast<int16_t>(-w.alpha - 1),
                                                 static_cast<int16_t>(-w.alpha), line));
    if (v > w.best && !search.stopFlag) {
      holder = pvSlot;
      freeLine(holder->next);
      holder->next = line;
      if (v < w.beta)
        v = static_cast<int16_t>(-searchNode(childDepth, -16000, static_cast<int16_t>(-v), holder->next));
      w.best = v;
      improved = true;
    } else {
      freeLine(line);
    }
    unmakeMove();
  }
  if (search.stopFlag) return stopped;
  if (improved) {
    setPathMoveText(holder, move);
    w.bestMove = move;
    if (w.best >= w.beta) return cutOff;
    if (w.best > w.alpha) w.alpha = w.best;
  }
  return goOn;
}

}  // namespace

int16_t searchNode(int8_t depth, int16_t alpha, int16_t beta, PathMove*& pvSlot) {
  // A stopped tree unwinds: every caller looks at stopFlag before it uses a
  // child's value, so this one is never read.
  if (--search.clockCountdown <= 0 && treeMustStop()) return 0;
  const int16_t alphaIn = alpha;
  const uint32_t nodesAtEntry = search.nodeCount;
  const uint16_t ply = pos.gamePly;
  const uint64_t key = pos.hashKey[ply];
  if (ply > search.maxPly) search.maxPly = ply;

  // Draws by rule. One earlier occurrence since the last irreversible move is
  // enough, and it may lie before the root.
  const uint16_t lastIrr = pos.lastIrreversible[ply];
  if (ply - lastIrr >= 100) {
    if (settings.useFiftyMoveRule) search.fiftyMoveDraw = 1;
    ++search.leafCount;
    ++search.nodeCount;
    return 0;
  }
  for (int i = ply - 2; i >= lastIrr; i -= 2) {
    if (pos.hashKey[i] == key) {
      if (settings.useThreeFoldRep) search.repetitionDraw = 1;
      ++search.leafCount;
      ++search.nodeCount;
      return 0;
    }
  }
  search.repetitionDraw = 0;
  search.fiftyMoveDraw = 0;

  // Table probe; a colliding key can bring a move of another position.
  TtInfo info;
  info.kind = ttInfoNone;
  if (transpo && ttProbe(key, info.hit)) {
    if (tableMoveIsSane(info.hit.move)) {
      info.kind = ttInfoHit;
    } else {
      if (searchHooks.illegalTableMove) searchHooks.illegalTableMove(info.hit.move, true);
      ++search.illegalTableMoves;
    }
  }
  const bool hit = info.kind == ttInfoHit;
  const TtHit& entry = info.hit;

  if (hit && ttValue && entry.depth >= depth) {
    if (keepMethod == keepBigAll) {
      search.nodeCredit += entry.nodes;
      search.nodeCount += entry.nodes;
    }
    bool cut = entry.bound == boundExact;
    if (!cut) {
      if (entry.bound == boundLower) {
        if (entry.value > alpha) alpha = entry.value;
      } else if (entry.bound == boundUpper) {
        if (entry.value < beta) beta = entry.value;
      }
      cut = alpha >= beta;
    }
    if (cut) {
      ++search.leafCount;
      ++search.nodeCount;
      setPathMoveText(restartLine(pvSlot), entry.move);
      return entry.value;
    }
  }

  // No move may be made at the last ply of the game record, so such a node
  // is a leaf like one without remaining depth.
  if (depth <= 0 || ply >= kRecordSize - 1) {
    int16_t v = quiesce(alpha, beta, pvSlot, info);
    if (pvSlot != nullptr && !captureLineMarked(pvSlot)) markCaptureLine(pvSlot);
    return v;
  }

  ++search.interiorCount;
  ++search.nodeCount;
  NodeWindow w{alpha, beta, 0, depth, true, Move{}};
  Move refMove{};
  bool cut = false;

  if (ref) {
    if (pvSlot != nullptr) {
      PathMove* p = pvSlot;
      if (captureLineMarked(p)) unmarkCaptureLine(p);
      refMove = p->move;
      makeMove(refMove);
      w.best = static_cast<int16_t>(-searchNode(static_cast<int8_t>(depth - 1), static_cast<int16_t>(-w.beta),
                                                static_cast<int16_t>(-w.alpha), p->next));
      unmakeMove();
      w.bestMove = refMove;
      if (search.stopFlag) return -16000;
      if (w.best >= w.beta) {
        cut = true;
      } else {
        w.firstFull = false;
        if (w.best > w.alpha) w.alpha = w.best;
      }
    }
  } else if (pvSlot != nullptr) {
    freeLine(pvSlot);
    pvSlot = nullptr;
  }

  bool tableMoveSearched = false;
  if (!cut && ttMove && hit && !sameMove(entry.move, refMove)) {
    tableMoveSearched = true;
    MoveOutcome outcome = searchOneMove(w, entry.move, pvSlot);
    if (outcome == stopped) return -16000;
    cut = outcome == cutOff;
  }

  if (!cut) {
    Move* list = nullptr;
    uint16_t count = 0;
    generateMoves(list, count);
    if (count == 0) {
      ++search.leafCount;
      --search.interiorCount;
      // Mates and stalemates are not stored: they are found again at once.
      const Colour side = pos.sideToMove;
      if (isAttacked(pos.kingSquare[side], static_cast<Colour>(1 - side)))
        return static_cast<int16_t>(ply - search.startPly - 10000);
      return 0;
    }
    // Below a node of depth 2 no node of the same side adds history.
    MoveOrder order;
    startMoveOrder(order, list, count, depth <= 2);
    for (int i = count - 1; i >= 0; --i) {
      const Move move = nextOrderedMove(order, i);
      if (!sameMove(move, refMove) && !(tableMoveSearched && sameMove(move, entry.move))) {
        MoveOutcome outcome = searchOneMove(w, move, pvSlot);
        if (outcome == stopped) {
          releaseMoveList(list);
          return -16000;
        }
        if (outcome == cutOff) break;
      }
    }
    releaseMoveList(list);
  }

  addHistory(w.bestMove, depth);
  if (transpo) {
    uint8_t bound = w.best <= alphaIn ? boundUpper : w.best >= w.beta ? boundLower : boundExact;
    ttStore(key, depth, bound, w.best, w.bestMove, search.nodeCount - nodesAtEntry);
  }
  return w.best;
}

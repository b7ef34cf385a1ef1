#include "search/quiesce.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetables.h"
#include "board/movetext.h"
#include "board/position.h"
#include "eval/pst.h"
#include "search/ordering.h"

namespace {

inline bool isEnemy(PieceCode piece, Colour side) {
  return piece != 0 && !(piece & offBoard) && colourOf(piece) != side;
}

// A square a piece of side may move to by capture: an enemy piece, but never
// the enemy king (edited positions only), as in the generators.
inline bool capturable(PieceCode piece, Colour side) { return isEnemy(piece, side) && !(piece & kingBit); }

inline bool alongPin(int16_t pin, int16_t direction) { return pin == 0 || pin == direction || pin == -direction; }

// An en-passant capture lifts two pawns off the king's rank at once; it is
// legal unless that opens the rank to an enemy rook or queen.
bool enPassantKeepsKingSafe(Square from, Square to, Colour side) {
  const Square king = kingSquare[side];
  const int ownRank = side == White ? 5 : 4;
  if (rankOf(king) != ownRank) return true;
  const Square victim = side == White ? static_cast<Square>(to - 16) : static_cast<Square>(to + 16);
  const PieceCode mover = board[from];
  const PieceCode taken = board[victim];
  board[from] = 0;
  board[victim] = 0;
  bool safe = true;
  for (int k = 2; k <= 3 && safe; ++k) {  // east, then west
    Square square;
    PieceCode piece;
    if (firstPieceOnRay(14, straightRays[king][k], square, piece) && isEnemy(piece, side) &&
        (piece & (rookBit | queenBit)))
      safe = false;
  }
  board[from] = mover;
  board[victim] = taken;
  return safe;
}

}  // namespace

bool sideHasLegalMove() {
  const Colour side = sideToMove;
  if (checkCount == 1) {
    Move evasions[kMaxMoves];
    uint16_t count = 0;
    const Checker& checker = checkers[0];
    generateCheckerCaptures(checker, evasions, count);
    if (count != 0) return true;
    if (checker.direction != 0 && kingSquare[side] + checker.direction != checker.square) {
      generateInterpositions(checker, evasions, count);
      if (count != 0) return true;
    }
    return kingHasLegalMove();
  }
  if (checkCount >= 2) return kingHasLegalMove();  // three or more only in edited positions

  const int count = pieceCount[side];
  bool hasKing = false;
  for (int i = 0; i < count; ++i) {
    const Square s = pieceList[side][i].square;
    const PieceCode piece = pieceList[side][i].piece;
    const int16_t pin = pinDirection[s];
    if (piece & pawnBit) {
      if ((pin == 0 || pin == 16 || pin == -16) && board[pawnPush[side][s].single] == 0) return true;
      for (int k = 0; k < 2; ++k) {
        const Square t = pawnCaptureTargets[side][s][k];
        if (t == 0 || !alongPin(pin, pawnCaptureOffset[side][k])) continue;
        if (capturable(board[t], side)) return true;
        if (t == epSquare[gamePly] && enPassantKeepsKingSafe(s, t, side)) return true;
      }
    } else if (piece & knightBit) {
      if (pin != 0) continue;
      for (const Square* t = knightTargets[s]; *t != 0; ++t)
        if (board[*t] == 0 || capturable(board[*t], side)) return true;
    } else if (piece & kingBit) {
      hasKing = true;  // the king's own test is the dearest; it comes last
    } else {
      if (piece & (bishopBit | queenBit))
        for (int k = 0; k < 4; ++k) {
          const Square t = diagonalRays[s][k][0];
          if (t != 0 && alongPin(pin, diagonalDir[k]) && (board[t] == 0 || capturable(board[t], side))) return true;
        }
      if (piece & (rookBit | queenBit))
        for (int k = 0; k < 4; ++k) {
          const Square t = straightRays[s][k][0];
          if (t != 0 && alongPin(pin, straightDir[k]) && (board[t] == 0 || capturable(board[t], side))) return true;
        }
    }
  }
  return hasKing && kingHasLegalMove();
}

int16_t evaluateLeaf(TtInfo info) {
  // The probe comes first in meaning; it is made after the analysis, which
  // does not depend on it, so that the slot can arrive from memory meanwhile.
  const bool probe = info.kind == ttInfoProbe && transpo;
  if (probe) ttPrefetch(hashKey[gamePly]);
  analysePinsAndChecks();
  const bool hasMove = sideHasLegalMove();
  if (info.kind == ttInfoProbe) info.kind = (probe && ttProbe(hashKey[gamePly], info.hit)) ? ttInfoHit : ttInfoNone;
  if (!hasMove) return checkCount != 0 ? static_cast<int16_t>(gamePly - startPly - 10000) : 0;
  if (checkCount != 0) return -16000;  // a side in check may not stand pat

  int16_t v = staticScore();
  if (ttValue && info.kind == ttInfoHit) {
    const TtHit& entry = info.hit;
    if (keepMethod == keepBigAll) {
      nodeCredit += entry.nodes;
      nodeCount += entry.nodes;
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
  const int16_t standPat = evaluateLeaf(info);
  if (standPat >= beta) {
    ++leafCount;
    ++nodeCount;
    freeLine(pvSlot);
    pvSlot = nullptr;
    return standPat;
  }
  int16_t a = alpha > standPat ? alpha : standPat;

  Move* list = nullptr;
  uint16_t count = 0;
  // No move may be made at the last ply of the game record: such a node
  // takes its stand-pat value as if it had no captures.
  if (gamePly < kRecordSize - 1) generateCaptures(list, count);
  if (count == 0) {
    ++leafCount;
    ++nodeCount;
    freeLine(pvSlot);
    pvSlot = nullptr;
    return standPat;
  }

  ++interiorCount;
  ++quiesCount;
  ++nodeCount;
  int16_t best = standPat;
  Move refMove{};
  TtInfo probe;
  probe.kind = ttInfoProbe;

  if (ref) {
    if (pvSlot != nullptr) {
      PathMove* p = pvSlot;
      refMove = p->move;
      makeMove(refMove);
      int16_t v = static_cast<int16_t>(-quiesce(static_cast<int16_t>(-beta), static_cast<int16_t>(-a), p->next, probe));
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
      int16_t v = static_cast<int16_t>(-quiesce(static_cast<int16_t>(-beta), static_cast<int16_t>(-a), line, probe));
      unmakeMove();
      if (v > best) {
        best = v;
        freeLine(pvSlot);
        pvSlot = newPathMove();
        formatMoveText(move, pvSlot->text);
        pvSlot->move = move;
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

#include "board/attacks.h"

#include "board/movetables.h"
#include "board/position.h"

thread_local constinit PinState pins{};

namespace {

inline void addMove(Move* list, uint16_t& count, Square from, Square to, PieceCode captured,
                    PieceCode promotion, uint8_t flags) {
  Move& m = list[count++];
  m.from = from;
  m.to = to;
  m.captured = captured;
  m.promotion = promotion;
  m.flags = flags;
}

// The four promotions in the order queen, knight, rook, bishop.
inline void addPromotions(Move* list, uint16_t& count, Square from, Square to, PieceCode captured,
                          uint8_t flags, Colour c) {
  addMove(list, count, from, to, captured, c | queenBit, flags);
  addMove(list, count, from, to, captured, c | knightBit, flags);
  addMove(list, count, from, to, captured, c | rookBit, flags);
  addMove(list, count, from, to, captured, c | bishopBit, flags);
}

// First occupied square of a zero-terminated ray row, or 0: the row's final
// 0 reads board[0], the border, which ends the walk like a piece.
inline Square firstOccupied(const Square* ray) {
  while (pos.board[*ray] == 0) ++ray;
  return *ray;
}

}  // namespace

namespace {

// Instantiated per attacking colour so that the piece codes compared are
// constants.
template <Colour a>
bool attackedBy(Square s) {
  // The answer does not depend on the order of the tests; the cheap
  // single-square tests go first.
  constexpr PieceCode pawn = pawnBit | a;
  const Square* pawnFrom = pawnCaptureTargets[1 - a][s];
  if (pos.board[pawnFrom[0]] == pawn || pos.board[pawnFrom[1]] == pawn) return true;  // 0 reads the border

  constexpr PieceCode knight = knightBit | a;
  for (const Square* t = knightTargets[s]; *t; ++t)
    if (pos.board[*t] == knight) return true;

  constexpr PieceCode king = kingBit | a;
  for (int k = 0; k < 4; ++k) {
    // A row ends in 0 and board[0] is offBoard, so the walk stops at the end
    // of the row as at a piece; offBoard matches none of the tests.
    const Square* ray = diagonalRays[s][k];
    const Square* t = ray;
    while (pos.board[*t] == 0) ++t;
    PieceCode p = pos.board[*t];
    if ((p & colourBit) == a && ((p & diagonalSliders) || (p == king && t == ray))) return true;
    ray = straightRays[s][k];
    t = ray;
    while (pos.board[*t] == 0) ++t;
    p = pos.board[*t];
    if ((p & colourBit) == a && ((p & straightSliders) || (p == king && t == ray))) return true;
  }
  return false;
}

}  // namespace

bool isAttacked(Square s, Colour a) { return a == White ? attackedBy<White>(s) : attackedBy<Black>(s); }

namespace {

// By the offset from the king to a piece (plus kNearBias): which of the
// king's eight neighbours (straightDir order, then diagonalDir order) each
// kind of piece there could attack. Pawns, knights and kings attack them
// outright; a slider only if the squares between are empty, which the caller
// walks. Squares are file + 16 * rank, so an offset names its file and rank
// distance, and a piece never attacks its own square.
constexpr int kNearBias = 7 * 16 + 7;
constexpr int kStepBias = 8 * 16 + 8;
struct NearMasks {
  uint8_t pawn[2];  // by the pawn's colour
  uint8_t knight;
  uint8_t king;
  uint8_t diagonal;
  uint8_t straight;
};
struct NearTables {
  NearMasks near[2 * kNearBias + 1];
  int8_t step[2 * kStepBias + 1];  // by the offset from a square to a piece on its line: the unit step
};
constexpr int kNearFile[8] = {0, 0, 1, -1, 1, -1, 1, -1};
constexpr int kNearRank[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr NearTables makeNearTables() {
  NearTables t{};
  for (int df = -7; df <= 7; ++df) {
    for (int dr = -7; dr <= 7; ++dr) {
      NearMasks& m = t.near[df + 16 * dr + kNearBias];
      for (int j = 0; j < 8; ++j) {
        // The piece seen from neighbour j.
        const int f = df - kNearFile[j], r = dr - kNearRank[j];
        const int af = f < 0 ? -f : f, ar = r < 0 ? -r : r;
        if (af == 0 && ar == 0) continue;
        const uint8_t bit = static_cast<uint8_t>(1u << j);
        if (af == 1 && r == -1) m.pawn[White] |= bit;  // a White pawn attacks one rank up
        if (af == 1 && r == 1) m.pawn[Black] |= bit;
        if ((af == 1 && ar == 2) || (af == 2 && ar == 1)) m.knight |= bit;
        if (af <= 1 && ar <= 1) m.king |= bit;
        if (af == ar) m.diagonal |= bit;
        if (af == 0 || ar == 0) m.straight |= bit;
      }
    }
  }
  for (int f = -8; f <= 8; ++f) {
    for (int r = -8; r <= 8; ++r) {
      const int af = f < 0 ? -f : f, ar = r < 0 ? -r : r;
      if ((af == 0 && ar == 0) || !(af == ar || af == 0 || ar == 0)) continue;
      t.step[f + 16 * r + kStepBias] = static_cast<int8_t>((f > 0) - (f < 0) + 16 * ((r > 0) - (r < 0)));
    }
  }
  return t;
}
constexpr NearTables kNear = makeNearTables();
constexpr int16_t kNearDir[8] = {16, -16, 1, -1, 17, 15, -15, -17};

template <Colour a>
uint8_t attackedNeighboursBy(Square king, uint8_t wanted) {
  constexpr PieceCode pawn = pawnBit | a, enemyKing = kingBit | a;
  uint8_t attacked = 0;
  // Pawns by the squares they would attack from; the board holds every pawn
  // the list does.
  for (unsigned w = wanted; w != 0; w &= w - 1) {
    const int j = __builtin_ctz(w);
    const Square* from = pawnCaptureTargets[1 - a][king + kNearDir[j]];  // 0 reads the border
    if (pos.board[from[0]] == pawn || pos.board[from[1]] == pawn) attacked = static_cast<uint8_t>(attacked | (1u << j));
  }
  // The kind masks name the list's knights and sliders; the places of no
  // lane are the kings (edited positions may have none or several) and
  // codes of no kind.
  const uint64_t kinds = pos.kindMasks[a];
  const auto lane = [kinds](int first) { return static_cast<unsigned>(kinds >> first) & 0xffffu; };
  const unsigned all = (1u << pos.pieceCount[a]) - 1;
  const unsigned kinded = lane(kPawnLane) | lane(kKnightLane) | lane(kDiagonalLane) | lane(kStraightLane);
  for (unsigned rest = all & ~kinded; rest != 0; rest &= rest - 1) {
    const PieceEntry& e = pos.pieceList[a][__builtin_ctz(rest)];
    if (e.piece == enemyKing) attacked |= kNear.near[e.square - king + kNearBias].king;
  }
  for (unsigned m = lane(kKnightLane); m != 0; m &= m - 1)
    attacked |= kNear.near[pos.pieceList[a][__builtin_ctz(m)].square - king + kNearBias].knight;
  // A slider attacks a neighbour on its line when the squares between are
  // empty (a queen is in both lanes, once for each kind of line).
  const auto sliders = [&](unsigned m, auto linesOf) {
    for (; m != 0 && (wanted & ~attacked); m &= m - 1) {
      const Square sq = pos.pieceList[a][__builtin_ctz(m)].square;
      for (unsigned lines = linesOf(kNear.near[sq - king + kNearBias]) & wanted & ~attacked; lines != 0;
           lines &= lines - 1) {
        const int j = __builtin_ctz(lines);
        const Square n = static_cast<Square>(king + kNearDir[j]);
        const int step = kNear.step[sq - n + kStepBias];
        Square r = static_cast<Square>(n + step);
        while (r != sq && pos.board[r] == 0) r = static_cast<Square>(r + step);
        if (r == sq) attacked = static_cast<uint8_t>(attacked | (1u << j));
      }
    }
  };
  sliders(lane(kDiagonalLane), [](const NearMasks& m) { return unsigned{m.diagonal}; });
  sliders(lane(kStraightLane), [](const NearMasks& m) { return unsigned{m.straight}; });
  return attacked & wanted;
}

}  // namespace

uint8_t attackedNeighbours(Square king, Colour a, uint8_t wanted) {
  return a == White ? attackedNeighboursBy<White>(king, wanted) : attackedNeighboursBy<Black>(king, wanted);
}

bool firstPieceOnRay(int limit, const Square* ray, Square& square, PieceCode& piece) {
  for (int i = 0; i < limit && ray[i]; ++i) {
    if (pos.board[ray[i]]) {
      square = ray[i];
      piece = pos.board[ray[i]];
      return true;
    }
  }
  return false;
}

namespace {

// By the offset from the king to a square (plus kLineBias): the index
// 2 * k + straight of the ray of the king that passes through it, with k the
// index in diagonalDir or straightDir, or -1 off the king's lines. Squares
// are file + 16 * rank, so an offset names its file and rank distance.
constexpr int kLineBias = 7 * 16 + 7;
struct LineTables {
  int8_t ray[2 * kLineBias + 1];
  // The piece bits that can check or pin from there: a knight's, or the
  // sliders of the line. One test passes over pawns, kings and pieces off
  // the king's lines, most of the list.
  PieceCode reach[2 * kLineBias + 1];
};
constexpr LineTables makeLineTables() {
  LineTables t{};
  for (int i = 0; i <= 2 * kLineBias; ++i) t.ray[i] = -1;
  for (int df = -7; df <= 7; ++df) {
    for (int dr = -7; dr <= 7; ++dr) {
      if (df == 0 && dr == 0) continue;
      const int index = df + 16 * dr + kLineBias;
      if (df == 0 || dr == 0) {
        const int k = df == 0 ? (dr > 0 ? 0 : 1) : (df > 0 ? 2 : 3);  // 16, -16, 1, -1
        t.ray[index] = static_cast<int8_t>(2 * k + 1);
      } else if (df == dr || df == -dr) {
        const int k = dr > 0 ? (df > 0 ? 0 : 1) : (df > 0 ? 2 : 3);  // 17, 15, -15, -17
        t.ray[index] = static_cast<int8_t>(2 * k);
      }
      const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
      const bool knightJump = (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
      t.reach[index] = knightJump ? knightBit
                       : t.ray[index] < 0 ? 0
                       : (t.ray[index] & 1) ? straightSliders : diagonalSliders;
    }
  }
  return t;
}
constexpr LineTables kLines = makeLineTables();

// Instantiated per side to move, like the attack test.
template <Colour c>
void analyseFor() {
  constexpr Colour o = static_cast<Colour>(1 - c);
  const Square king = pos.kingSquare[c];
  // pinDirection is kept 0 on every square but the pins of the last analysis,
  // so clearing those few entries clears it for all of c's pieces.
  for (int i = 0; i < pins.pinnedCount; ++i) pins.pinDirection[pins.pinnedSquares[i]] = 0;
  pins.pinnedCount = 0;
  pins.checkers[0].direction = 0;
  pins.checkers[1].direction = 0;

  // Only a ray that holds an enemy slider of its kind can check or pin, so
  // the enemy pieces are looked at instead of all eight rays. A slider
  // checks when it is the first piece on its ray, and pins an own piece
  // that is the first with the slider next behind it.
  Square rayChecker[8];
  unsigned rayChecks = 0;
  // Off the board (a set-up without this king) there are no rays to look
  // along, and the knight test below finds what there is to find.
  const bool onBoard = !(pos.board[king] & offBoard);
  bool knightNear = !onBoard;
  for (unsigned line = onBoard ? pos.linePieceMask[o] : 0u; line != 0; line &= line - 1) {
    const int i = __builtin_ctz(line);
    const PieceCode piece = pos.pieceList[o][i].piece;
    const Square sq = pos.pieceList[o][i].square;
    const int offset = sq - king + kLineBias;
    if (!(piece & kLines.reach[offset])) continue;
    if (piece & knightBit) {
      knightNear = true;
      continue;
    }
    const int j = kLines.ray[offset];
    const int16_t d = (j & 1) ? straightDir[j >> 1] : diagonalDir[j >> 1];
    Square r = static_cast<Square>(king + d);
    while (pos.board[r] == 0) r = static_cast<Square>(r + d);  // stops at sq at the latest
    if (r == sq) {
      rayChecker[j] = sq;
      rayChecks |= 1u << j;
    } else if ((pos.board[r] & colourBit) == c) {
      Square beyond = static_cast<Square>(r + d);
      while (pos.board[beyond] == 0) beyond = static_cast<Square>(beyond + d);
      if (beyond == sq) {
        pins.pinDirection[r] = d;
        pins.pinnedSquares[pins.pinnedCount++] = r;
      }
    }
  }

  // Checkers in the order of the rays, then knights, then pawns.
  int n = 0;
  for (; rayChecks != 0; rayChecks &= rayChecks - 1) {
    const int j = __builtin_ctz(rayChecks);
    if (n < 2) pins.checkers[n] = {rayChecker[j], (j & 1) ? straightDir[j >> 1] : diagonalDir[j >> 1]};
    ++n;
  }

  if (knightNear) {
    const PieceCode knight = knightBit | o;
    for (const Square* t = knightTargets[king]; *t; ++t) {
      if (pos.board[*t] == knight) {
        if (n < 2) pins.checkers[n] = {*t, 0};
        ++n;
      }
    }
  }

  const PieceCode pawn = pawnBit | o;
  for (int i = 0; i < 2; ++i) {
    Square t = pawnCaptureTargets[c][king][i];
    if (t && pos.board[t] == pawn) {
      if (n < 2) pins.checkers[n] = {t, 0};
      ++n;
    }
  }
  pins.checkCount = static_cast<uint8_t>(n);
}

}  // namespace

void analysePinsAndChecks() { pos.sideToMove == White ? analyseFor<White>() : analyseFor<Black>(); }

namespace {

// The evasion generators, and (kAny) the tests whether they would find a
// move at all, which stop at the first.
template <bool kAny>
bool checkerCaptures(const Checker& checker, Move* list, uint16_t& count) {
  const Colour c = pos.sideToMove;
  const Square q = checker.square;
  const int16_t dir = checker.direction;
  const PieceCode captured = pos.board[q];
  const PieceCode pawn = pawnBit | c;

  for (int i = 0; i < 2; ++i) {
    Square s = pawnCaptureTargets[1 - c][q][i];
    if (s == 0 || s - q == -dir || pos.board[s] != pawn) continue;
    int offset = q - s;
    if (!alongPin(pins.pinDirection[s], offset)) continue;
    if constexpr (kAny) return true;
    if (onSeventhRank(s, c))
      addPromotions(list, count, s, q, captured, flagCapture | flagPromotion, c);
    else
      addMove(list, count, s, q, captured, 0, flagCapture);
  }

  const Square ep = pos.epSquare[pos.gamePly];
  if (ep == (c == White ? q + 16 : q - 16)) {
    for (int side = 0; side < 2; ++side) {
      Square s = static_cast<Square>(side == 0 ? q + 1 : q - 1);
      if (pos.board[s] != pawn) continue;
      int offset = ep - s;
      if (!alongPin(pins.pinDirection[s], offset)) continue;
      if constexpr (kAny) return true;
      addMove(list, count, s, ep, captured, 0, flagCapture | flagEnPassant);
    }
  }

  const PieceCode knight = knightBit | c;
  for (const Square* t = knightTargets[q]; *t; ++t)
    if (pos.board[*t] == knight && pins.pinDirection[*t] == 0) {
      if constexpr (kAny) return true;
      addMove(list, count, *t, q, captured, 0, flagCapture);
    }

  for (int straight = 0; straight < 2; ++straight) {
    const PieceCode sliders = straight ? straightSliders : diagonalSliders;
    for (int k = 0; k < 4; ++k) {
      const int16_t d = straight ? straightDir[k] : diagonalDir[k];
      if (d == -dir) continue;
      Square s = firstOccupied(straight ? straightRays[q][k] : diagonalRays[q][k]);
      if (s == 0) continue;
      PieceCode p = pos.board[s];
      if ((p & colourBit) != c || !(p & sliders)) continue;
      if (!alongPin(pins.pinDirection[s], d)) continue;
      if constexpr (kAny) return true;
      addMove(list, count, s, q, captured, 0, flagCapture);
    }
  }
  return false;
}

template <bool kAny>
bool interpositions(const Checker& checker, Move* list, uint16_t& count) {
  const Colour c = pos.sideToMove;
  const Colour o = static_cast<Colour>(1 - c);
  const Square king = pos.kingSquare[c];
  const PieceCode pawn = pawnBit | c;
  const PieceCode knight = knightBit | c;
  for (Square e = static_cast<Square>(king + checker.direction); e != checker.square;
       e = static_cast<Square>(e + checker.direction)) {
    Square f = pawnPush[o][e].single;
    bool twoStep = false;
    if (pos.board[f] == 0 && rankOf(f) == (c == White ? 3 : 6)) {
      twoStep = true;
      f = pawnPush[o][f].single;
    }
    if (pos.board[f] == pawn && alongPin(pins.pinDirection[f], 16)) {
      if constexpr (kAny) return true;
      if (onSeventhRank(f, c))
        addPromotions(list, count, f, e, 0, flagPromotion, c);
      else
        addMove(list, count, f, e, 0, 0, twoStep ? flagDoublePush : 0);
    }

    for (const Square* t = knightTargets[e]; *t; ++t)
      if (pos.board[*t] == knight && pins.pinDirection[*t] == 0) {
        if constexpr (kAny) return true;
        addMove(list, count, *t, e, 0, 0, 0);
      }

    for (int straight = 0; straight < 2; ++straight) {
      const PieceCode sliders = straight ? straightSliders : diagonalSliders;
      for (int k = 0; k < 4; ++k) {
        const int16_t d = straight ? straightDir[k] : diagonalDir[k];
        Square s = firstOccupied(straight ? straightRays[e][k] : diagonalRays[e][k]);
        if (s == 0) continue;
        PieceCode p = pos.board[s];
        if ((p & colourBit) != c || !(p & sliders)) continue;
        if (!alongPin(pins.pinDirection[s], d)) continue;
        if constexpr (kAny) return true;
        addMove(list, count, s, e, 0, 0, 0);
      }
    }
  }
  return false;
}

}  // namespace

void generateCheckerCaptures(const Checker& checker, Move* list, uint16_t& count) {
  checkerCaptures<false>(checker, list, count);
}

void generateInterpositions(const Checker& checker, Move* list, uint16_t& count) {
  interpositions<false>(checker, list, count);
}

bool kingHasLegalMove() {
  const Colour c = pos.sideToMove;
  const Colour o = static_cast<Colour>(1 - c);
  const Square king = pos.kingSquare[c];
  const int16_t d0 = pins.checkers[0].direction;
  const int16_t d1 = pins.checkers[1].direction;
  bool found = false;
  pos.board[king] = 0;

  for (int straight = 1; straight >= 0 && !found; --straight) {
    for (int k = 0; k < 4; ++k) {
      const int16_t m = straight ? straightDir[k] : diagonalDir[k];
      Square t = straight ? straightRays[king][k][0] : diagonalRays[king][k][0];
      if (t == 0) continue;
      PieceCode p = pos.board[t];
      if (p == 0) {
        if (m == d0 || m == -d0 || m == d1 || m == -d1) continue;
      } else {
        // Own pieces block; the enemy king is never taken (edited positions).
        if ((p & colourBit) == c || (p & kingBit)) continue;
        if (-m == d0 || -m == d1) continue;
      }
      if (!isAttacked(t, o)) {
        found = true;
        break;
      }
    }
  }

  if (!found && pins.checkCount == 0) {
    const uint8_t rights = pos.castleRights[pos.gamePly];
    for (int side = 0; side < 2 && !found; ++side) {
      const CastlingRule& r = pos.castling.rule[castlingIndex(c, side == 1)];
      found = (rights & r.right) && king == r.kingFrom && castlingAllowed(r, o, 0, 0);
    }
  }

  pos.board[king] = static_cast<PieceCode>(c | kingBit);
  return found;
}

bool enPassantExposesKing(Square from, Square to, Colour c) {
  const Square king = pos.kingSquare[c];
  if (rankOf(king) != rankOf(from)) return false;
  const Square victim = static_cast<Square>(c == White ? to - 16 : to + 16);
  const PieceCode mover = pos.board[from];
  const PieceCode taken = pos.board[victim];
  pos.board[from] = 0;
  pos.board[victim] = 0;
  bool exposed = false;
  for (int k = 2; k < 4 && !exposed; ++k) {  // straightDir[2] = +1 (east), [3] = -1 (west)
    Square s;
    PieceCode p;
    if (firstPieceOnRay(14, straightRays[king][k], s, p) && isEnemy(p, c) && (p & straightSliders))
      exposed = true;
  }
  pos.board[from] = mover;
  pos.board[victim] = taken;
  return exposed;
}

namespace {

// A square a piece of side may move to by capture: an enemy piece, but never
// the enemy king (edited positions only), as in the generators.
inline bool capturable(PieceCode piece, Colour side) { return isEnemy(piece, side) && !(piece & kingBit); }

}  // namespace

bool sideHasLegalMove() {
  const Colour side = pos.sideToMove;
  if (pins.checkCount == 1) {
    uint16_t none = 0;
    const Checker& checker = pins.checkers[0];
    if (checkerCaptures<true>(checker, nullptr, none)) return true;
    if (checker.direction != 0 && pos.kingSquare[side] + checker.direction != checker.square &&
        interpositions<true>(checker, nullptr, none))
      return true;
    return kingHasLegalMove();
  }
  if (pins.checkCount >= 2) return kingHasLegalMove();  // three or more only in edited positions

  const int count = pos.pieceCount[side];
  bool hasKing = false;
  for (int i = 0; i < count; ++i) {
    const Square s = pos.pieceList[side][i].square;
    const PieceCode piece = pos.pieceList[side][i].piece;
    const int16_t pin = pins.pinDirection[s];
    if (piece & pawnBit) {
      if (alongPin(pin, 16) && pos.board[pawnPush[side][s].single] == 0) return true;
      for (int k = 0; k < 2; ++k) {
        const Square t = pawnCaptureTargets[side][s][k];
        if (t == 0 || !alongPin(pin, pawnCaptureOffset[side][k])) continue;
        if (capturable(pos.board[t], side)) return true;
        if (t == pos.epSquare[pos.gamePly] && !enPassantExposesKing(s, t, side)) return true;
      }
    } else if (piece & knightBit) {
      if (pin != 0) continue;
      for (const Square* t = knightTargets[s]; *t != 0; ++t)
        if (pos.board[*t] == 0 || capturable(pos.board[*t], side)) return true;
    } else if (piece & kingBit) {
      hasKing = true;  // the king's own test is the dearest; it comes last
    } else {
      if (piece & (bishopBit | queenBit))
        for (int k = 0; k < 4; ++k) {
          const Square t = diagonalRays[s][k][0];
          if (t != 0 && alongPin(pin, diagonalDir[k]) && (pos.board[t] == 0 || capturable(pos.board[t], side))) return true;
        }
      if (piece & (rookBit | queenBit))
        for (int k = 0; k < 4; ++k) {
          const Square t = straightRays[s][k][0];
          if (t != 0 && alongPin(pin, straightDir[k]) && (pos.board[t] == 0 || capturable(pos.board[t], side))) return true;
        }
    }
  }
  return hasKing && kingHasLegalMove();
}

#include "board/movegen.h"

#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/movetables.h"
#include "board/position.h"
#include "core/fatal.h"

uint8_t repeatKingMoves;

thread_local constinit MoveLists lists{};

namespace {

static_assert(std::endian::native == std::endian::little, "move words assume little-endian layout");
static_assert(offsetof(Move, from) == 0 && offsetof(Move, to) == 2 && offsetof(Move, captured) == 4 &&
                  offsetof(Move, promotion) == 5 && offsetof(Move, flags) == 6,
              "move word layout");

using Out = Move*;

// Stores one record. The generators are instantiated twice: writing (W) and
// counting only, where Out is a cursor that is advanced but never written
// through, so the count is the one the written list would have.
template <bool W>
inline void store(Out out, uint64_t word) {
  if constexpr (W) *out = std::bit_cast<Move>(word);
}

template <bool W>
inline Out put(Out out, Square from, Square to, PieceCode captured, PieceCode promotion, uint8_t flags) {
  store<W>(out, static_cast<uint64_t>(from) | static_cast<uint64_t>(to) << 16 | static_cast<uint64_t>(captured) << 32 |
         static_cast<uint64_t>(promotion) << 40 | static_cast<uint64_t>(flags) << 48);
  return out + 1;
}

template <bool W>
inline Out putPromotions(Out out, Square from, Square to, PieceCode captured, uint8_t flags, Colour c) {
  out = put<W>(out, from, to, captured, c | queenBit, flags);
  out = put<W>(out, from, to, captured, c | knightBit, flags);
  out = put<W>(out, from, to, captured, c | rookBit, flags);
  return put<W>(out, from, to, captured, c | bishopBit, flags);
}

// By side to move and the code on a target square: 1 when it holds an enemy
// piece that may be taken (enemy), or when it is empty or such a piece
// (open). Border and own pieces give 0, and so does the enemy king: it is
// never taken, which only matters in an edited position where the side to
// move could reach it. The appenders below write a record unconditionally and advance by
// these, which saves the unpredictable branches of the common loops; the
// stack (or the working array) has room for the one record written past the count.
struct TargetTables {
  uint8_t enemy[2][256];
  uint8_t open[2][256];
};
constexpr TargetTables makeTargetTables() {
  TargetTables t{};
  for (int c = 0; c < 2; ++c) {
    for (int p = 0; p < 256; ++p) {
      const bool piece = p != 0 && p != offBoard;
      t.enemy[c][p] = piece && (p & colourBit) != c && !(p & kingBit);
      t.open[c][p] = p == 0 || t.enemy[c][p];
    }
  }
  return t;
}
constexpr TargetTables kTarget = makeTargetTables();

// A pinned pawn, a promotion or an en-passant target: kept out of line so the
// common case below inlines into the generator loops.
template <Colour c, bool W>
[[gnu::noinline]] Out pawnCapturesSpecial(Out out, Square s, int16_t pin, Square ep) {
  const bool seventh = onSeventhRank(s, c);
  for (int i = 0; i < 2; ++i) {
    const Square t = pawnCaptureTargets[c][s][i];  // 0 reads the border entry
    if (!alongPin(pin, pawnCaptureOffset[c][i])) continue;
    const PieceCode p = pos.board[t];
    if (t == ep) {
      if (!enPassantExposesKing(s, t, c))
        out = put<W>(out, s, t, static_cast<PieceCode>((1 - c) | pawnBit), 0, flagCapture | flagEnPassant);
    } else if (seventh) {
      if (kTarget.enemy[c][p]) out = putPromotions<W>(out, s, t, p, flagCapture | flagPromotion, c);
    } else {
      put<W>(out, s, t, p, 0, flagCapture);
      out += kTarget.enemy[c][p];
    }
  }
  return out;
}

// ep is the generation's en-passant square (noEpSquare, never a target, when
// there is none).
template <Colour c, bool W>
[[gnu::always_inline]] inline Out pawnCaptures(Out out, Square s, int16_t pin, Square ep) {
  const Square* targets = pawnCaptureTargets[c][s];
  if (pin == 0 && !onSeventhRank(s, c) && targets[0] != ep && targets[1] != ep) {
    // The common case: two plain capture tests, written without branches.
    const uint64_t base = s | static_cast<uint64_t>(flagCapture) << 48;
    for (int i = 0; i < 2; ++i) {
      const PieceCode p = pos.board[targets[i]];  // an entry 0 reads the border
      store<W>(out, base | static_cast<uint64_t>(targets[i]) << 16 | static_cast<uint64_t>(p) << 32);
      out += kTarget.enemy[c][p];
    }
    return out;
  }
  return pawnCapturesSpecial<c, W>(out, s, pin, ep);
}

template <Colour c, bool W>
Out pawnMoves(Out out, Square s, Square ep) {
  const int16_t pin = pins.pinDirection[s];
  if (alongPin(pin, 16)) {
    const PawnPush& push = pawnPush[c][s];
    if (pos.board[push.single] == 0) {
      if (onSeventhRank(s, c)) {
        out = putPromotions<W>(out, s, push.single, 0, flagPromotion, c);
      } else {
        out = put<W>(out, s, push.single, 0, 0, 0);
        if (pos.board[push.twoStep] == 0) out = put<W>(out, s, push.twoStep, 0, 0, flagDoublePush);
      }
    }
  }
  return pawnCaptures<c, W>(out, s, pin, ep);
}

// The king's eight neighbours, straight directions first, with what stands
// on each.
struct Neighbours {
  Square target[8];
  PieceCode code[8];
};

constexpr int16_t kNeighbourDir[8] = {straightDir[0], straightDir[1], straightDir[2], straightDir[3],
                                      diagonalDir[0], diagonalDir[1], diagonalDir[2], diagonalDir[3]};

inline int16_t neighbourDirection(int j) { return kNeighbourDir[j]; }

// The board's border is wide enough that every neighbour of a square on the
// board is inside the array, holding offBoard when it is off the board.
inline void readNeighbours(Square king, Neighbours& n) {
  for (int j = 0; j < 8; ++j) {
    const Square t = static_cast<Square>(king + kNeighbourDir[j]);
    n.target[j] = t;
    n.code[j] = pos.board[t];
  }
}

// The attack test for the neighbours of the king named by wanted (bit j:
// target[j], straight directions first). The king is already lifted.
template <Colour c>
inline uint8_t attackedTargets(Square king, uint8_t wanted) {
  return attackedNeighbours(king, static_cast<Colour>(1 - c), wanted);
}

// With three or more checkers (edited positions) only two directions are
// recorded; the direction tests below are shortcuts, and the attack test on
// the lifted king's square finds every other checker's line.
template <Colour c, bool W>
Out kingMoves(Out out, Square king) {
  const Colour o = static_cast<Colour>(1 - c);
  const int16_t d0 = pins.checkers[0].direction;
  const int16_t d1 = pins.checkers[1].direction;
  // No king of this colour (kingSquare 0 names the border): lifting it would
  // clear board[0], which ends every ray row.
  if (pos.board[king] & offBoard) return out;
  pos.board[king] = 0;
  // First which neighbours the king may step to if they are not attacked,
  // then one attack test for all of them.
  Neighbours n;
  readNeighbours(king, n);
  unsigned wanted = 0;
  for (int j = 0; j < 8; ++j) {
    const PieceCode p = n.code[j];  // offBoard off the board, which no test admits
    bool test;
    if (pins.checkCount == 0) {
      // No checker directions to compare with: only the attack test decides.
      test = kTarget.open[c][p];
    } else {
      const int16_t m = neighbourDirection(j);
      if (p == 0)
        test = !(m == d0 || m == -d0 || m == d1 || m == -d1);
      else
        test = kTarget.enemy[c][p] && !(-m == d0 || -m == d1);
    }
    wanted |= static_cast<unsigned>(test) << j;
  }
  const unsigned attacked = wanted ? attackedTargets<c>(king, static_cast<uint8_t>(wanted)) : 0u;
  for (unsigned free = wanted & ~attacked; free != 0; free &= free - 1) {
    const int j = __builtin_ctz(free);
    out = put<W>(out, king, n.target[j], n.code[j], 0, n.code[j] ? flagCapture : 0);
  }
  // Attack results for the king's east and west neighbours, which castling
  // may ask again: 0 unknown, 1 safe, 2 attacked.
  const uint8_t east = ((wanted >> 2) & 1) ? (((attacked >> 2) & 1) ? 2 : 1) : 0;
  const uint8_t west = ((wanted >> 3) & 1) ? (((attacked >> 3) & 1) ? 2 : 1) : 0;
  const uint8_t rights = pos.castleRights[pos.gamePly];
  if (pins.checkCount == 0 && (rights & (c == White ? WS | WL : BS | BL)) && pos.castling.standard) {
    // With a right the king stands on e1 (e8), so east and west are f1 and d1.
    const Square e = c == White ? makeSquare(5, 1) : makeSquare(5, 8);
    const auto safe = [=](Square sq, uint8_t known) { return known ? known == 1 : !isAttacked(sq, o); };
    if ((rights & (c == White ? WS : BS)) && pos.board[e + 1] == 0 && pos.board[e + 2] == 0 &&
        safe(static_cast<Square>(e + 1), king == e ? east : 0) && safe(static_cast<Square>(e + 2), 0))
      out = put<W>(out, king, static_cast<Square>(e + 2), 0, 0, flagCastleShort);
    // b1 (b8) must be empty, but an attack on it does not forbid long castling.
    if ((rights & (c == White ? WL : BL)) && pos.board[e - 1] == 0 && pos.board[e - 2] == 0 && pos.board[e - 3] == 0 &&
        safe(static_cast<Square>(e - 1), king == e ? west : 0) && safe(static_cast<Square>(e - 2), 0))
      out = put<W>(out, king, static_cast<Square>(e - 2), 0, 0, flagCastleLong);
  } else if (pins.checkCount == 0 && (rights & (c == White ? WS | WL : BS | BL))) {
    // Short first, then long. A right stands on the king's square, so the
    // neighbours' results are the rule's.
    for (int side = 0; side < 2; ++side) {
      const CastlingRule& r = pos.castling.rule[castlingIndex(c, side == 1)];
      if ((rights & r.right) && king == r.kingFrom && castlingAllowed(r, o, east, west))
        out = put<W>(out, king, r.kingTo, 0, 0, r.flag);
    }
  }
  pos.board[king] = static_cast<PieceCode>(c | kingBit);
  return out;
}

// Quiet moves and the capture along one direction. The walk stops at the
// first piece or at the border, which holds offBoard (not an enemy) one step
// beyond every edge.
template <Colour c, bool W>
inline Out rayMoves(Out out, Square s, int16_t d, uint64_t quiet, uint64_t capture) {
  Square t = static_cast<Square>(s + d);
  if constexpr (!W) {
    int n = 0;
    for (; pos.board[t] == 0; t = static_cast<Square>(t + d)) ++n;
    return out + n + kTarget.enemy[c][pos.board[t]];
  }
  for (;; t = static_cast<Square>(t + d)) {
    const uint64_t to = static_cast<uint64_t>(t) << 16;
    const PieceCode p = pos.board[t];
    if (p == 0) {
      store<W>(out++, quiet | to);
      continue;
    }
    store<W>(out, capture | to | static_cast<uint64_t>(p) << 32);
    return out + kTarget.enemy[c][p];
  }
}

// The directions of a slider's rays, as constants so that every walk steps
// by an immediate.
template <bool Diagonal>
constexpr int16_t dirOf(int k) {
  return Diagonal ? diagonalDir[k] : straightDir[k];
}

// The moves of one slider in the allowed directions (all of them when the
// piece is not pinned, the common case, tested once).
template <Colour c, bool W, bool Diagonal>
inline Out sliderMoves(Out out, Square s, int16_t pin) {
  const uint64_t quiet = s;
  const uint64_t capture = s | static_cast<uint64_t>(flagCapture) << 48;
  if (pin == 0) {
    out = rayMoves<c, W>(out, s, dirOf<Diagonal>(0), quiet, capture);
    out = rayMoves<c, W>(out, s, dirOf<Diagonal>(1), quiet, capture);
    out = rayMoves<c, W>(out, s, dirOf<Diagonal>(2), quiet, capture);
    return rayMoves<c, W>(out, s, dirOf<Diagonal>(3), quiet, capture);
  }
  for (int k = 0; k < 4; ++k)
    if (alongPin(pin, dirOf<Diagonal>(k))) out = rayMoves<c, W>(out, s, dirOf<Diagonal>(k), quiet, capture);
  return out;
}

// The capture at the end of one direction, written unconditionally and
// counted when it takes an enemy piece.
template <Colour c>
inline Out rayCapture(Out out, Square s, int16_t d, uint64_t capture) {
  Square t = static_cast<Square>(s + d);
  while (pos.board[t] == 0) t = static_cast<Square>(t + d);
  const PieceCode p = pos.board[t];
  store<true>(out, capture | static_cast<uint64_t>(t) << 16 | static_cast<uint64_t>(p) << 32);
  return out + kTarget.enemy[c][p];
}

template <Colour c, bool Diagonal>
inline Out sliderCaptures(Out out, Square s, int16_t pin) {
  const uint64_t capture = s | static_cast<uint64_t>(flagCapture) << 48;
  if (pin == 0) {
    out = rayCapture<c>(out, s, dirOf<Diagonal>(0), capture);
    out = rayCapture<c>(out, s, dirOf<Diagonal>(1), capture);
    out = rayCapture<c>(out, s, dirOf<Diagonal>(2), capture);
    return rayCapture<c>(out, s, dirOf<Diagonal>(3), capture);
  }
  for (int k = 0; k < 4; ++k)
    if (alongPin(pin, dirOf<Diagonal>(k))) out = rayCapture<c>(out, s, dirOf<Diagonal>(k), capture);
  return out;
}

// Knight jumps in knightOffset order, the order of knightTargets. The border
// is two squares wide where a jump can cross it, so every target is inside
// the array and an off-board one reads offBoard, which no test admits.
template <Colour c, bool W>
inline Out knightMoves(Out out, Square s) {
  const uint64_t from = s;
  for (int k = 0; k < 8; ++k) {
    const Square t = static_cast<Square>(s + knightOffset[k]);
    const PieceCode p = pos.board[t];
    // flagCapture (bit 4 of the flags byte) when the square is occupied
    store<W>(out, from | static_cast<uint64_t>(t) << 16 | static_cast<uint64_t>(p) << 32 |
                      static_cast<uint64_t>(p != 0) << 52);
    out += kTarget.open[c][p];
  }
  return out;
}

// The capture search's knights walk the table: few of their targets hold an
// enemy, and eight unconditional records cost more than the loop.
template <Colour c>
inline Out knightCaptures(Out out, Square s) {
  for (const Square* t = knightTargets[s]; *t; ++t) {
    const PieceCode p = pos.board[*t];
    put<true>(out, s, *t, p, 0, flagCapture);
    out += kTarget.enemy[c][p];
  }
  return out;
}

// The king's moves of the latest generation, from kingSquare, as a range of
// the list (empty when there were none to remember).
struct KingRun {
  Out begin = nullptr;
  Out end = nullptr;
};

template <Colour c, bool W>
Out evasions(Out out, KingRun& run) {
  if (pins.checkCount == 1) {
    const Checker& checker = pins.checkers[0];
    uint16_t count = 0;
    generateCheckerCaptures(checker, lists.evasionMoves, count);
    if (checker.direction != 0 && pos.kingSquare[c] + checker.direction != checker.square)
      generateInterpositions(checker, lists.evasionMoves, count);
    if constexpr (W) memcpy(out, lists.evasionMoves, sizeof(Move) * count);
    run.begin = out + count;
    out = run.end = kingMoves<c, W>(run.begin, pos.kingSquare[c]);
  } else {
    // Two checkers or more: only the king can move.
    run.begin = out;
    out = run.end = kingMoves<c, W>(out, pos.kingSquare[c]);
  }
  return out;
}

// Both generators are instantiated per colour, so colour-dependent tables
// and ranks are constants in the loops; the full one also once counting only.
template <Colour c, bool W>
Out allMoves(Out out) {
  KingRun run;
  if (pins.checkCount > 0) {
    out = evasions<c, W>(out, run);
  } else {
    const Square ep = pos.epSquare[pos.gamePly];
    // One pointer over the list: the thread's record is addressed once.
    const PieceEntry* const end = pos.pieceList[c] + pos.pieceCount[c];
    for (const PieceEntry* entry = pos.pieceList[c]; entry != end; ++entry) {
      const Square s = entry->square;
      const int16_t pin = pins.pinDirection[s];
      const PieceCode piece = entry->piece;
      if (piece & pawnBit) {
        out = pawnMoves<c, W>(out, s, ep);
      } else if (piece & knightBit) {
        if (pin != 0) continue;
        out = knightMoves<c, W>(out, s);
      } else if (piece & kingBit) {
        const Out begin = out;
        out = kingMoves<c, W>(out, s);
        if (s == pos.kingSquare[c]) run = {begin, out};
      } else {
        if (piece & diagonalSliders) out = sliderMoves<c, W, true>(out, s, pin);
        if (piece & straightSliders) out = sliderMoves<c, W, false>(out, s, pin);
      }
    }
  }
  if (repeatKingMoves) {
    // The position has not changed since the king's moves were made, so the
    // repetition is a copy of them.
    if (run.begin != nullptr) {
      const std::ptrdiff_t n = run.end - run.begin;
      if constexpr (W) memcpy(out, run.begin, sizeof(Move) * static_cast<std::size_t>(n));
      out += n;
    } else {
      out = kingMoves<c, W>(out, pos.kingSquare[c]);
    }
  }
  return out;
}

// A pawn's moves counted: one neither pinned nor on the rank it promotes
// from by sums without branches (an en-passant target is an empty square
// there, counted apart by countEnPassant), the others as generated.
template <Colour c>
inline Out pawnCount(Out out, Square s, Square ep) {
  if (pins.pinDirection[s] != 0 || onSeventhRank(s, c)) return pawnMoves<c, false>(out, s, ep);
  constexpr int forward = c == White ? 16 : -16;
  const PieceCode* b = pos.board + s;  // two ranks either way stay inside the bordered board
  const int single = b[forward] == 0;
  const int twoStep = single & (rankOf(s) == (c == White ? 2 : 7)) & (b[2 * forward] == 0);
  return out + single + twoStep + kTarget.enemy[c][b[forward - 1]] + kTarget.enemy[c][b[forward + 1]];
}

// The en-passant captures of the pawns pawnCount summed (a pinned pawn's
// was counted with its other moves).
template <Colour c>
inline Out countEnPassant(Out out, Square ep) {
  constexpr PieceCode pawn = pawnBit | c;
  for (int i = 0; i < 2; ++i) {
    const Square from = pawnCaptureTargets[1 - c][ep][i];  // where a pawn taking there stands; 0 reads the border
    if (pos.board[from] == pawn && pins.pinDirection[from] == 0 && !enPassantExposesKing(from, ep, c)) ++out;
  }
  return out;
}

// Counting needs no order, so the pieces go kind by kind over the kind
// masks and no piece's kind is tested: those tests are the most
// mispredicted branches of the generation loop. The same moves as
// allMoves<c, false> counts, which handles the positions in check and the
// repeated king moves.
template <Colour c>
Out countByKind(Out out) {
  if (pins.checkCount > 0 || repeatKingMoves) return allMoves<c, false>(out);
  const PieceEntry* list = pos.pieceList[c];
  const uint64_t kinds = pos.kindMasks[c];
  const Square ep = pos.epSquare[pos.gamePly];
  const auto lane = [kinds](int first) { return static_cast<unsigned>(kinds >> first) & 0xffffu; };
  for (unsigned m = lane(kPawnLane); m != 0; m &= m - 1) out = pawnCount<c>(out, list[std::countr_zero(m)].square, ep);
  if (ep != noEpSquare) out = countEnPassant<c>(out, ep);
  for (unsigned m = lane(kKnightLane); m != 0; m &= m - 1) {
    const Square s = list[std::countr_zero(m)].square;
    if (pins.pinDirection[s] == 0) out = knightMoves<c, false>(out, s);
  }
  for (unsigned m = lane(kDiagonalLane); m != 0; m &= m - 1) {
    const Square s = list[std::countr_zero(m)].square;
    out = sliderMoves<c, false, true>(out, s, pins.pinDirection[s]);
  }
  for (unsigned m = lane(kStraightLane); m != 0; m &= m - 1) {
    const Square s = list[std::countr_zero(m)].square;
    out = sliderMoves<c, false, false>(out, s, pins.pinDirection[s]);
  }
  // The rest are the kings (and codes of no kind, which have no moves).
  const unsigned all = (1u << pos.pieceCount[c]) - 1;
  for (unsigned m = all & ~(lane(kPawnLane) | lane(kKnightLane) | lane(kDiagonalLane) | lane(kStraightLane)); m != 0;
       m &= m - 1) {
    const PieceEntry& e = list[std::countr_zero(m)];
    if (e.piece & kingBit) out = kingMoves<c, false>(out, e.square);
  }
  return out;
}

template <Colour c>
Out pawnCaptureMoves(Out out, Square s, Square ep) {
  const int16_t pin = pins.pinDirection[s];
  if (onSeventhRank(s, c) && alongPin(pin, 16)) {
    const Square t = pawnPush[c][s].single;
    if (pos.board[t] == 0) out = putPromotions<true>(out, s, t, 0, flagPromotion, c);
  }
  return pawnCaptures<c, true>(out, s, pin, ep);
}

// The king's captures without check evasion (the side is not in check).
template <Colour c>
Out kingCaptures(Out out, Square king) {
  Neighbours n;
  readNeighbours(king, n);
  // Enemy neighbours first; usually there are none, and the checker
  // directions and the attack test are left out.
  unsigned wanted = 0;
  for (int j = 0; j < 8; ++j) wanted |= static_cast<unsigned>(kTarget.enemy[c][n.code[j]]) << j;
  if (wanted == 0) return out;
  for (int j = 0; j < 8; ++j) {
    const int16_t m = neighbourDirection(j);
    if (-m == pins.checkers[0].direction || -m == pins.checkers[1].direction) wanted &= ~(1u << j);
  }
  if (wanted != 0) {
    pos.board[king] = 0;
    const unsigned attacked = attackedTargets<c>(king, static_cast<uint8_t>(wanted));
    pos.board[king] = static_cast<PieceCode>(c | kingBit);
    for (unsigned free = wanted & ~attacked; free != 0; free &= free - 1) {
      const int j = __builtin_ctz(free);
      out = put<true>(out, king, n.target[j], n.code[j], 0, flagCapture);
    }
  }
  return out;
}

template <Colour c>
Out captureMoves(Out out) {
  if (pins.checkCount > 0) {
    KingRun run;
    out = evasions<c, true>(out, run);
  } else {
    const Square ep = pos.epSquare[pos.gamePly];
    const PieceEntry* const end = pos.pieceList[c] + pos.pieceCount[c];
    for (const PieceEntry* entry = pos.pieceList[c]; entry != end; ++entry) {
      const Square s = entry->square;
      const PieceCode piece = entry->piece;
      const int16_t pin = pins.pinDirection[s];
      if (piece & pawnBit) {
        out = pawnCaptureMoves<c>(out, s, ep);
      } else if (piece & knightBit) {
        if (pin != 0) continue;
        out = knightCaptures<c>(out, s);
      } else if (piece & kingBit) {
        out = kingCaptures<c>(out, s);
      } else {
        if (piece & diagonalSliders) out = sliderCaptures<c, true>(out, s, pin);
        if (piece & straightSliders) out = sliderCaptures<c, false>(out, s, pin);
      }
    }
  }
  return out;
}

// Where the next generation writes: the stack's top, or the working array
// when the stack has less than a whole list of room left.
inline Out listStart() {
  return lists.stackUsed <= kStackMoves - kMaxMoves ? lists.moveStack + lists.stackUsed : lists.workMoves;
}

// Hands out the moves written from start to end: a stack list stays where it
// was written and becomes the top's lower end; a working-array list is copied
// to a heap block of exactly count moves.
void handOut(Out start, Out end, Move*& list, uint16_t& count) {
  count = static_cast<uint16_t>(end - start);
  if (count > 0) {
    if (start == lists.workMoves) {
      Move* block = static_cast<Move*>(malloc(sizeof(Move) * count));
      if (block == nullptr) reportOutOfMemory();
      memcpy(block, lists.workMoves, sizeof(Move) * count);
      list = block;
      lists.workCount = count;
    } else {
      list = start;
      lists.stackUsed = static_cast<uint32_t>(end - lists.moveStack);
    }
    ++lists.allocatedMoveLists;
  }
  ++lists.generateCalls;
  lists.generatedMoves += count;
}

}  // namespace

// The single-piece appenders add to the working array after the moves of the
// latest heap-block generation.
void generatePawnMoves(Square s) {
  Out out = lists.workMoves + lists.workCount;
  out = pos.sideToMove == White ? pawnMoves<White, true>(out, s, pos.epSquare[pos.gamePly]) : pawnMoves<Black, true>(out, s, pos.epSquare[pos.gamePly]);
  lists.workCount = static_cast<uint16_t>(out - lists.workMoves);
}

void generatePawnCaptures(Square s) {
  Out out = lists.workMoves + lists.workCount;
  out = pos.sideToMove == White ? pawnCaptureMoves<White>(out, s, pos.epSquare[pos.gamePly])
                          : pawnCaptureMoves<Black>(out, s, pos.epSquare[pos.gamePly]);
  lists.workCount = static_cast<uint16_t>(out - lists.workMoves);
}

void generateKingMoves(Square king) {
  Out out = lists.workMoves + lists.workCount;
  out = pos.sideToMove == White ? kingMoves<White, true>(out, king) : kingMoves<Black, true>(out, king);
  lists.workCount = static_cast<uint16_t>(out - lists.workMoves);
}

void generateMoves(Move*& list, uint16_t& count) {
  analysePinsAndChecks();
  const Out start = listStart();
  const Out end = pos.sideToMove == White ? allMoves<White, true>(start) : allMoves<Black, true>(start);
  handOut(start, end, list, count);
}

uint16_t countMoves() {
  analysePinsAndChecks();
  // The counting cursor never writes; it starts where a list would, so its
  // arithmetic stays inside the array.
  const Out start = listStart();
  const Out end = pos.sideToMove == White ? countByKind<White>(start) : countByKind<Black>(start);
  const uint16_t count = static_cast<uint16_t>(end - start);
  ++lists.generateCalls;
  lists.generatedMoves += count;
  return count;
}

void generateCaptures(Move*& list, uint16_t& count) {
  const Out start = listStart();
  const Out end = pos.sideToMove == White ? captureMoves<White>(start) : captureMoves<Black>(start);
  handOut(start, end, list, count);
}

void releaseMoveList(Move* list) {
  if (list >= lists.moveStack && list < lists.moveStack + kStackMoves)
    lists.stackUsed = static_cast<uint32_t>(list - lists.moveStack);
  else
    free(list);
  --lists.allocatedMoveLists;
}

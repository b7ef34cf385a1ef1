#include "board/makemove.h"

#include "board/castling.h"
#include "board/integrity.h"
#include "board/keytables.h"
#include "board/movetables.h"
#include "board/movetext.h"
#include "board/position.h"
#include "board/scoretables.h"
#include "config/settings.h"
#include "core/gamestate.h"


namespace {

// Positional arithmetic is done in int and wrapped back to 16 bits.
inline void addScore(Colour c, int delta) {
  pos.positionalScore[c] = static_cast<int16_t>(pos.positionalScore[c] + delta);
}

inline int evalAt(PieceCode piece, Square s) {
  const int16_t* table = GetEvalTable(piece);
  return table ? table[s] : 0;
}

inline uint64_t keyAt(PieceCode piece, Square s) {
  const uint64_t* table = GetHashTable(piece);
  return table ? table[s] : 0;
}

// Fills the gap with the last entry so the list stays dense. With five pieces, removing index 1
// puts entry 4 there, leaves a count of four and moves mask bit 4 to bit 1. The board square is
// left to the caller.
inline void removeFromList(Colour c, Square s) {
  const uint8_t index = pos.pieceIndex[s];
  const uint8_t last = static_cast<uint8_t>(--pos.pieceCount[c]);
  const PieceEntry moved = pos.pieceList[c][last];
  pos.pieceList[c][index] = moved;
  pos.pieceIndex[moved.square] = index;
  // The last entry's bit moves with it (index may be last itself).
  const unsigned mask = pos.linePieceMask[c];
  const unsigned copied = (mask & ~(1u << index)) | ((mask >> last) & 1u) << index;
  pos.linePieceMask[c] = static_cast<uint16_t>(copied & ~(1u << last));
  const uint64_t kinds = pos.kindMasks[c];
  // The same bit move as for the line mask, done in each lane at once. Clearing the last slot
  // comes afterwards, so it also works when index and last are equal.
  const uint64_t kept = (kinds & ~(kLaneBits << index)) | ((kinds >> last) & kLaneBits) << index;
  pos.kindMasks[c] = kept & ~(kLaneBits << last);
}

// Only sets mask bits, relying on removeFromList having cleared those of the freed slot. A piece
// taken and put back lands at the end of the list, so making and unmaking a capture can change the
// list order.
inline void appendToList(Colour c, Square s, PieceCode piece) {
  const uint8_t index = pos.pieceCount[c]++;
  pos.pieceList[c][index] = {s, piece, 0};
  pos.pieceIndex[s] = index;
  if (piece & linePieces) pos.linePieceMask[c] = static_cast<uint16_t>(pos.linePieceMask[c] | 1u << index);
  pos.kindMasks[c] |= kKindLanes.bits[piece] << index;
}

// The piece on s changes (a promotion, or its undoing): board, list entry
// and both masks.
inline void replacePiece(Colour c, Square s, PieceCode piece) {
  const uint8_t index = pos.pieceIndex[s];
  pos.board[s] = piece;
  pos.pieceList[c][index].piece = piece;
  const unsigned line = (piece & linePieces) ? 1u << index : 0u;
  pos.linePieceMask[c] = static_cast<uint16_t>((pos.linePieceMask[c] & ~(1u << index)) | line);
  // The old kind's bit must go before the new one is set, or a promoted pawn would still be listed
  // as a pawn. Material, score and key are left to the callers.
  pos.kindMasks[c] = (pos.kindMasks[c] & ~(kLaneBits << index)) | kKindLanes.bits[piece] << index;
}

// Moves a piece of colour c.
inline void moveOnBoard(Colour c, Square from, Square to) {
  pos.board[to] = pos.board[from];
  pos.board[from] = 0;
  const uint8_t index = pos.pieceIndex[from];
  pos.pieceIndex[to] = index;
  pos.pieceList[c][index].square = to;
  pos.pieceIndex[from] = 0;
}

// The key change of the rights that were lost (rare: a rook or king move
// while a right stands).
uint64_t lostRightsKey(uint8_t lost) {
  uint64_t key = 0;
  if (lost & WS) key ^= castlingHashTable[White][0];
  if (lost & WL) key ^= castlingHashTable[White][1];
  if (lost & BS) key ^= castlingHashTable[Black][0];
  if (lost & BL) key ^= castlingHashTable[Black][1];
  return key;
}

// The rights a move of piece (of colour c) from from to to leaves: a king
// move gives up both of its side's.
inline uint8_t rightsKept(uint8_t rights, PieceCode piece, Colour c, Square from, Square to) {
  const uint8_t kingKeeps = (piece & kingBit) ? (c == White ? BS | BL : WS | WL) : WS | WL | BS | BL;
  return rights & pos.castling.keep[from] & pos.castling.keep[to] & kingKeeps;
}

// A castling move's king and rook to their squares (or, undoing, back):
// both are lifted before either is put down, since in Chess960 each may
// land where the other stood, or stay where it is.
inline void placeCastlingPieces(Colour c, Square kingFrom, Square kingTo, Square rookFrom, Square rookTo) {
  const PieceCode king = pos.board[kingFrom], rook = pos.board[rookFrom];
  const uint8_t kingIndex = pos.pieceIndex[kingFrom], rookIndex = pos.pieceIndex[rookFrom];
  pos.board[kingFrom] = pos.board[rookFrom] = 0;
  pos.pieceIndex[kingFrom] = pos.pieceIndex[rookFrom] = 0;
  pos.board[kingTo] = king;
  pos.board[rookTo] = rook;
  pos.pieceIndex[kingTo] = kingIndex;
  pos.pieceIndex[rookTo] = rookIndex;
  pos.pieceList[c][kingIndex].square = kingTo;
  pos.pieceList[c][rookIndex].square = rookTo;
}
inline const CastlingRule& castlePiecesOnBoard(uint8_t flags, Colour c) {
  const CastlingRule& r = castlingRuleOf(c, flags);
  placeCastlingPieces(c, r.kingFrom, r.kingTo, r.rookFrom, r.rookTo);
  return r;
}
inline const CastlingRule& uncastlePiecesOnBoard(uint8_t flags, Colour c) {
  const CastlingRule& r = castlingRuleOf(c, flags);
  placeCastlingPieces(c, r.kingTo, r.kingFrom, r.rookTo, r.rookFrom);
  return r;
}

// The pawn an en passant capture to to takes (of colour o) off the board
// (or, undoing, back on it); its square.
inline Square liftEnPassantPawn(Colour o, Square to) {
  const Square s = pawnPush[o][to].single;
  pos.board[s] = 0;
  removeFromList(o, s);
  return s;
}
inline Square dropEnPassantPawn(Colour o, Square to, PieceCode pawn) {
  const Square s = pawnPush[o][to].single;
  appendToList(o, s, pawn);
  pos.board[s] = pawn;
  return s;
}

// What either make reads first: the mover's side and the other, the move's
// squares and flags, the piece that moves and the ply it is made at.
struct MoveStart {
  Colour c, o;
  Square from, to;
  uint8_t flags;
  PieceCode piece;
  uint16_t p;
};
inline MoveStart readMove(const Move& m) {
  const Colour c = pos.sideToMove;
  return {c, static_cast<Colour>(1 - c), m.from, m.to, m.flags, pos.board[m.from], pos.gamePly};
}

// The castling incentive: when the engine plays Black the bonus becomes 200
// for good.
inline int castlingBonus() {
  if (game.engineSide == Black) pos.castleBonusRaisedAt = settings.castleBonusSets + 1;
  return castlingIncentive();
}

// The rare parts of make and unmake, out of line so that the common path
// (a quiet move or a capture) keeps its values in registers. Each returns
// the key change it makes.

[[gnu::noinline]] uint64_t takeEnPassant(const Move& m, Colour o) {
  pos.material[o] -= pieceValue[pos.board[pawnPush[o][m.to].single]];
  const Square s = liftEnPassantPawn(o, m.to);
  addScore(o, -pieceSquareTable[0][o][s]);
  return pawnHashTable[o][s];
}

// The king's score and key change are make's own, from the move's squares.
[[gnu::noinline]] uint64_t castle(const Move& m, Colour c) {
  const int16_t* rookTable = pieceSquareTable[3][c];
  const uint64_t* rookKeys = rookHashTable[c];
  const CastlingRule& r = castlePiecesOnBoard(m.flags, c);
  const int bonus = (m.flags & flagCastleShort) ? castlingBonus() : castlingBonus() / 2;
  addScore(c, bonus + rookTable[r.rookTo] - rookTable[r.rookFrom]);
  return rookKeys[r.rookFrom] ^ rookKeys[r.rookTo];
}

// Runs while the pawn is still on from, but after makeMove has moved the pawn's score and key
// terms to the target. For e7 to e8 it therefore swaps a pawn on e8 for the new piece on e8, while
// the board change is made on e7.
[[gnu::noinline]] uint64_t promote(const Move& m, Colour c, PieceCode pawn) {
  const PieceCode q = m.promotion;
  pos.material[c] += pieceValue[q & 127] - pieceValue[pawn & 127];
  replacePiece(c, m.from, q);
  addScore(c, evalAt(q, m.to) - pieceSquareTable[0][c][m.to]);
  return keyAt(q, m.to) ^ pawnHashTable[c][m.to];
}

// Not a piece: the lookups report it and change nothing.
[[gnu::noinline]] void reportNoPiece(PieceCode piece) {
  GetEvalTable(piece);
  GetHashTable(piece);
}

[[gnu::noinline]] void undoPromotion(const Move& m, Colour c) {
  // The piece has already been moved back, so the promoted piece is read from the starting square.
  const PieceCode q = pos.board[m.from];
  const PieceCode pawn = static_cast<PieceCode>(c | pawnBit);
  pos.material[c] += pieceValue[pawn] - pieceValue[q & 127];
  replacePiece(c, m.from, pawn);
  addScore(c, -(evalAt(q, m.to) - pieceSquareTable[0][c][m.to]));
}

[[gnu::noinline]] void uncastle(const Move& m, Colour c) {
  const int16_t* rookTable = pieceSquareTable[3][c];
  const CastlingRule& r = uncastlePiecesOnBoard(m.flags, c);
  const int bonus = (m.flags & flagCastleShort) ? castlingIncentive() : castlingIncentive() / 2;
  addScore(c, -(bonus - rookTable[r.rookFrom] + rookTable[r.rookTo]));
}

[[gnu::noinline]] void returnEnPassant(const Move& m, Colour o) {
  pos.material[o] += pieceValue[m.captured & 127];
  const Square s = dropEnPassantPawn(o, m.to, m.captured);
  addScore(o, pieceSquareTable[0][o][s]);
}

}  // namespace

uint64_t makeMove(const Move& m) {
  const auto [c, o, from, to, flags, piece, p] = readMove(m);

  pos.lastMoveTo = to;
  if (p < pos.recordLength && sameMove(pos.gameMoves[p], m)) {
    pos.gamePly = static_cast<uint16_t>(p + 1);
  } else {
    saveMoveText(pos.recordTexts[p], piece, c);
    pos.gameMoves[p] = m;
    pos.gamePly = pos.recordLength = static_cast<uint16_t>(p + 1);
  }

  const uint16_t n = static_cast<uint16_t>(p + 1);
  uint8_t rights = pos.castleRights[p];
  uint64_t key = pos.hashKey[p];
  pos.lastIrreversible[n] = ((piece & pawnBit) || m.captured != 0) ? n : pos.lastIrreversible[p];

  const uint8_t kind = pieceKindIndex[piece];
  if (kind <= 5) {
    const int16_t* pieceTable = pieceSquareTable[kind][piece & 1];
    addScore(c, pieceTable[to] - pieceTable[from]);
    const uint64_t* pieceKeys = hashTablesByKind[kind] + (piece & 1) * 153;
    key ^= pieceKeys[from] ^ pieceKeys[to];
  } else {
    reportNoPiece(piece);
  }

  if (piece & kingBit) pos.kingSquare[c] = to;
  if (rights) {
    const uint8_t kept = rightsKept(rights, piece, c, from, to);
    if (kept != rights) {
      key ^= lostRightsKey(rights ^ kept);
      rights = kept;
    }
  }
  pos.castleRights[n] = rights;

  if (flags & flagEnPassant) {
    key ^= takeEnPassant(m, o);
  } else if (flags & flagCapture) {
    const PieceCode x = pos.board[to];
    pos.material[o] -= pieceValue[x & 127];
    removeFromList(o, to);
    const uint8_t taken = pieceKindIndex[x];
    if (taken <= 5) {
      addScore(o, -(pieceSquareTable[taken][x & 1][to] + 1));
      key ^= hashTablesByKind[taken][(x & 1) * 153 + to];
    } else {
      addScore(o, -(evalAt(x, to) + 1));
      key ^= keyAt(x, to);
    }
  }
  if (flags & (flagCastleShort | flagCastleLong)) {
    key ^= castle(m, c);
  } else {
    if (flags & flagPromotion) key ^= promote(m, c, piece);
    moveOnBoard(c, from, to);
  }

  const Square passed = pos.epSquare[p];
  if (flags & flagDoublePush) {
    pos.epSquare[n] = pawnPush[c][from].single;
    key ^= enPassantHashTable[fileOf(from)];
  } else {
    pos.epSquare[n] = noEpSquare;
  }
  if (passed != noEpSquare) key ^= enPassantHashTable[fileOf(passed)];

  key ^= movedHash;
  pos.hashKey[n] = key;
  pos.sideToMove = o;
#ifndef NDEBUG
  assertBoardSound("makeMove");
#endif
  return key;
}

void unmakeMove() {
  const uint16_t p = static_cast<uint16_t>(pos.gamePly - 1);
  pos.gamePly = p;
  pos.lastMoveTo = p > 0 ? pos.gameMoves[p - 1].to : 0;
  const Move& m = pos.gameMoves[p];
  const Square from = m.from, to = m.to;
  const uint8_t flags = m.flags;
  const Colour c = static_cast<Colour>(1 - pos.sideToMove);
  const Colour o = static_cast<Colour>(1 - c);
  pos.sideToMove = c;

  if (flags & (flagCastleShort | flagCastleLong))
    uncastle(m, c);
  else
    moveOnBoard(c, to, from);
  if (pos.board[from] & kingBit) pos.kingSquare[c] = from;

  if (flags & flagPromotion) undoPromotion(m, c);

  if (flags & flagEnPassant) {
    returnEnPassant(m, o);
  } else if (flags & flagCapture) {
    const PieceCode x = m.captured;
    pos.board[to] = x;
    pos.material[o] += pieceValue[x & 127];
    appendToList(o, to, x);
    const uint8_t taken = pieceKindIndex[x];
    addScore(o, (taken <= 5 ? pieceSquareTable[taken][x & 1][to] : evalAt(x, to)) + 1);
  }

  const PieceCode piece = pos.board[from];
  const uint8_t kind = pieceKindIndex[piece];
  if (kind <= 5) {
    const int16_t* table = pieceSquareTable[kind][piece & 1];
    addScore(c, -(table[to] - table[from]));
  } else {
    addScore(c, -(evalAt(piece, to) - evalAt(piece, from)));
  }
#ifndef NDEBUG
  assertBoardSound("unmakeMove");
#endif
}

void makeMoveForCount(const Move& m) {
  const auto [c, o, from, to, flags, piece, p] = readMove(m);
  const uint16_t n = static_cast<uint16_t>(p + 1);

  if (piece & kingBit) pos.kingSquare[c] = to;
  pos.castleRights[n] = rightsKept(pos.castleRights[p], piece, c, from, to);
  if (flags & flagEnPassant) {
    liftEnPassantPawn(o, to);
  } else if (flags & flagCapture) {
    removeFromList(o, to);
  }
  if (flags & (flagCastleShort | flagCastleLong)) {
    castlePiecesOnBoard(flags, c);
  } else {
    if (flags & flagPromotion) replacePiece(c, from, m.promotion);
    moveOnBoard(c, from, to);
  }
  const unsigned pushMask = 0u - ((flags & flagDoublePush) != 0);
  pos.epSquare[n] = static_cast<Square>(noEpSquare + ((pawnPush[c][from].single - noEpSquare) & pushMask));
  pos.gamePly = n;
  pos.sideToMove = o;
}

void unmakeMoveForCount(const Move& m) {
  const Colour o = pos.sideToMove;
  const Colour c = static_cast<Colour>(1 - o);
  const Square from = m.from, to = m.to;
  const uint8_t flags = m.flags;
  pos.gamePly = static_cast<uint16_t>(pos.gamePly - 1);
  pos.sideToMove = c;

  if (flags & (flagCastleShort | flagCastleLong))
    uncastlePiecesOnBoard(flags, c);
  else
    moveOnBoard(c, to, from);
  if (pos.board[from] & kingBit) pos.kingSquare[c] = from;
  if (flags & flagPromotion) replacePiece(c, from, static_cast<PieceCode>(c | pawnBit));
  if (flags & flagEnPassant) {
    dropEnPassantPawn(o, to, m.captured);
  } else if (flags & flagCapture) {
    pos.board[to] = m.captured;
    appendToList(o, to, m.captured);
  }
}

// Vocabulary shared by every module: squares, piece codes, the Move record.
#pragma once
#include <bit>
#include <cstdint>

using Square = uint16_t;    // file + 16 * rank + 16, a1 = 33, h8 = 152, 0 = none
using PieceCode = uint8_t;  // bit set, see below; 0 = empty square
using Colour = uint8_t;     // 1 White, 0 Black; per-colour tables put Black first

constexpr Colour Black = 0;
constexpr Colour White = 1;

constexpr PieceCode colourBit = 1;
constexpr PieceCode pawnBit = 2;
constexpr PieceCode knightBit = 4;
constexpr PieceCode bishopBit = 8;
constexpr PieceCode rookBit = 16;
constexpr PieceCode queenBit = 32;
constexpr PieceCode kingBit = 64;
constexpr PieceCode offBoard = 128;

constexpr uint8_t flagDoublePush = 1;
constexpr uint8_t flagCastleShort = 2;
constexpr uint8_t flagCastleLong = 4;
constexpr uint8_t flagEnPassant = 8;
constexpr uint8_t flagCapture = 16;
constexpr uint8_t flagPromotion = 32;

// Castling-right bits of castleRights.
constexpr uint8_t WS = 1;
constexpr uint8_t WL = 2;
constexpr uint8_t BS = 4;
constexpr uint8_t BL = 8;

constexpr Square noEpSquare = 1;

struct Move {
  Square from;
  Square to;
  PieceCode captured;
  PieceCode promotion;
  uint8_t flags;
  uint8_t spare;  // never written by the generators, never compared
};
static_assert(sizeof(Move) == 8, "Move is an 8-byte record");

// Equality over the five meaningful fields (the spare byte is ignored), as
// one comparison of the words: make asks it at every node, and field by
// field its branches were among the most mispredicted.
constexpr uint64_t kMoveSpareBits = std::bit_cast<uint64_t>(Move{0, 0, 0, 0, 0, 0xff});
// The spare byte is the word's top one, so a shift drops it (no mask constant
// to load at each compare).
static_assert(kMoveSpareBits == 0xff00000000000000u, "the spare byte is the move word's top byte");
inline bool sameMove(const Move& a, const Move& b) {
  return ((std::bit_cast<uint64_t>(a) ^ std::bit_cast<uint64_t>(b)) << 8) == 0;
}

constexpr Square makeSquare(int file, int rank) {  // file and rank 1..8
  return static_cast<Square>(file + 16 * rank + 16);
}
constexpr int fileOf(Square s) { return s & 15; }
constexpr int rankOf(Square s) { return (s >> 4) - 1; }
constexpr Colour colourOf(PieceCode p) { return p & colourBit; }

constexpr PieceCode diagonalSliders = bishopBit | queenBit;
constexpr PieceCode straightSliders = rookBit | queenBit;

// A piece of the other colour than c (neither empty nor the border).
constexpr bool isEnemy(PieceCode p, Colour c) { return p != 0 && !(p & offBoard) && colourOf(p) != c; }
// The rank a pawn of c promotes from.
constexpr bool onSeventhRank(Square s, Colour c) { return rankOf(s) == (c == White ? 7 : 2); }

// Kind index 0..5 for a code by its first kind bit (pawn first), 6 for none:
// the row of a piece's table among the piece-square and key tables.
extern const uint8_t pieceKindIndex[256];

// Room for every move a generator can produce, edited positions included:
// at most 16 pieces a side (15 queens of 27 moves and a king), plus the
// repeated king moves of a losing side.
constexpr int kMaxMoves = 512;

// Plies of the game record: the game itself (kMaxGamePlies) plus the deepest
// line the search can play on top of it.
constexpr int kRecordSize = 4096;
constexpr int kMaxGamePlies = 3000;

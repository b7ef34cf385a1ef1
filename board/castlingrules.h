// The one description of castling: for each right (colour x side) where the
// king and the rook stand and go, the squares that must be empty and those
// the king must not find attacked. Standard chess has one fixed set; a
// Chess960 start sets its own when the position is set up, and the position
// carries it, so generation, make, the legality test, FEN and the move texts
// all read the same squares.
#pragma once
#include <cstdint>

#include "core/types.h"

// A rule's index: White short, White long, Black short, Black long; its
// right is the bit 1 << index (WS, WL, BS, BL).
constexpr int castlingIndex(Colour c, bool longSide) { return (c == White ? 0 : 2) + (longSide ? 1 : 0); }

struct CastlingRule {
  Square kingFrom, kingTo, rookFrom, rookTo;
  uint8_t right;  // WS, WL, BS or BL
  uint8_t flag;   // flagCastleShort or flagCastleLong
  // Both pieces' paths, less the squares they start on.
  uint8_t emptyCount;
  Square empty[8];
  // The king's path past its start (the start itself: no castling in check).
  uint8_t safeCount;
  Square safe[8];
  // The rook stands on the a or h file, so no attack on the king's path can
  // pass through its square: the path is tested with the rook in place, and
  // the king's own neighbour tests answer for the squares next to it.
  bool rookOnEdge;
};

struct CastlingRules {
  CastlingRule rule[4];
  // By square, the rights a move from or to it keeps: each rook's start
  // loses its right, whichever piece leaves or enters it.
  uint8_t keep[192];
  // How a FEN's castling field named the rights: file letters (Shredder-FEN)
  // or KQkq (with a file letter where the outer rook is not the castling one).
  bool fileLetters;
  // Kings on e1 and e8, rooks in the corners: the generator takes its fixed
  // squares (the rule's lists cost a perft of kiwipete a tenth of its speed).
  bool standard;
};

// The rule of a king on kingFile and a rook on rookFile of c's back rank
// (files 1..8); the side is the rook's side of the king.
constexpr CastlingRule makeCastlingRule(Colour c, int kingFile, int rookFile) {
  const int rank = c == White ? 1 : 8;
  const bool longSide = rookFile < kingFile;
  CastlingRule r{};
  r.kingFrom = makeSquare(kingFile, rank);
  r.rookFrom = makeSquare(rookFile, rank);
  r.kingTo = makeSquare(longSide ? 3 : 7, rank);
  r.rookTo = makeSquare(longSide ? 4 : 6, rank);
  r.right = static_cast<uint8_t>(1u << castlingIndex(c, longSide));
  r.flag = longSide ? flagCastleLong : flagCastleShort;
  r.rookOnEdge = rookFile == 1 || rookFile == 8;
  // The order of the squares follows the king's way out and then the
  // rook's, as the standard test read them (f1 g1; d1 c1 b1).
  const int kingTo = longSide ? 3 : 7, rookTo = longSide ? 4 : 6;
  const int step = longSide ? -1 : 1;
  const auto addEmpty = [&r, kingFile, rookFile, rank](int file) {
    if (file == kingFile || file == rookFile) return;
    const Square s = makeSquare(file, rank);
    for (int i = 0; i < r.emptyCount; ++i)
      if (r.empty[i] == s) return;
    r.empty[r.emptyCount++] = s;
  };
  if (kingFile != kingTo)
    for (int f = kingFile + (kingTo > kingFile ? 1 : -1);; f += kingTo > kingFile ? 1 : -1) {
      addEmpty(f);
      r.safe[r.safeCount++] = makeSquare(f, rank);
      if (f == kingTo) break;
    }
  // The rook's way, from its start towards the king's side and on to its
  // square (the outer squares first: b1 after d1 and c1 in standard chess).
  const int lo = rookFile < rookTo ? rookFile : rookTo, hi = rookFile < rookTo ? rookTo : rookFile;
  if (step < 0)
    for (int f = hi; f >= lo; --f) addEmpty(f);
  else
    for (int f = lo; f <= hi; ++f) addEmpty(f);
  return r;
}

// The rules of kings on the given files with rooks on the given files (index
// order), and the keep masks they imply.
constexpr CastlingRules makeCastlingRules(int whiteKing, int blackKing, const int (&rookFiles)[4]) {
  CastlingRules t{};
  for (int i = 0; i < 4; ++i) {
    const Colour c = i < 2 ? White : Black;
    t.rule[i] = makeCastlingRule(c, c == White ? whiteKing : blackKing, rookFiles[i]);
  }
  for (auto& k : t.keep) k = WS | WL | BS | BL;
  for (const CastlingRule& r : t.rule) t.keep[r.rookFrom] = static_cast<uint8_t>(t.keep[r.rookFrom] & ~r.right & 15);
  return t;
}

inline constexpr CastlingRules kStandardCastling = [] {
  CastlingRules t = makeCastlingRules(5, 5, {8, 1, 8, 1});
  t.standard = true;
  return t;
}();

// Squares, the initial set-up, the keys, the five move tables and the FEN loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "board/fen.h"
#include "board/keytables.h"
#include "board/movetables.h"
#include "board/position.h"
#include "board/scoretables.h"
#include "driver/newgame.h"
#include "eval/material.h"
#include "tests/support/capture.h"
#include "tests/support/engine.h"

namespace {

std::vector<Square> row(const Square* entries, int size) {
  std::vector<Square> out;
  // 0 ends a row. It can serve as the end mark because entry 0 belongs to the border and is never
  // a playable square. A full row without a 0 ends at size.
  for (int i = 0; i < size && entries[i]; ++i) out.push_back(entries[i]);
  return out;
}

TEST(Position, SquareNumberingAndBorder) {
  setUpBoard();
  // Ranks are 16 apart and files 1 apart, with a1 at 16 * 2 + 1. The other corners follow: h1 is
  // 33 + 7 and a8 is 33 + 7 * 16.
  EXPECT_EQ(squareOf("a1"), 33);
  EXPECT_EQ(squareOf("h1"), 40);
  EXPECT_EQ(squareOf("a8"), 145);
  EXPECT_EQ(squareOf("h8"), 152);
  // Includes the direct neighbours of the field: 32 beside a1, 41 beside h1 and 153 beside h8, as
  // well as both ends of the 192-entry board. Move generation relies on reading offBoard there.
  for (int s : {0, 17, 32, 41, 153, 185, 191}) EXPECT_EQ(pos.board[s], offBoard) << "square " << s;
  EXPECT_EQ(squareOf("a1") + knightOffset[3], 0);  // -33 from a1 lands on the border entry 0
}

TEST(Position, InitialSetUp) {
  setUpBoard();
  EXPECT_EQ(pos.pieceCount[White], 16);
  EXPECT_EQ(pos.pieceCount[Black], 16);
  EXPECT_EQ(pos.kingSquare[White], 37);
  EXPECT_EQ(pos.kingSquare[Black], 149);
  EXPECT_EQ(pos.castleRights[0], 15);
  EXPECT_EQ(pos.epSquare[0], noEpSquare);
  EXPECT_EQ(pos.sideToMove, White);
  // pieceValue is indexed by the kind bit of a piece, not by a running number: 2 is the pawn, 64
  // the king. The king's value is part of the material sum.
  const int32_t expected = 8 * pieceValue[2] + 2 * pieceValue[4] + 2 * pieceValue[8] +
                           2 * pieceValue[16] + pieceValue[32] + pieceValue[64];
  EXPECT_EQ(pos.material[White], expected);
  EXPECT_EQ(pos.material[Black], expected);
  // List order: knights, bishops, rooks, queen, king, pawns a..h.
  const char* order[16] = {"b1", "g1", "c1", "f1", "a1", "h1", "d1", "e1",
                           "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2"};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(pos.pieceList[White][i].square, squareOf(order[i])) << "index " << i;
    // pieceIndex is the inverse of the list and must agree with it for each entry.
    EXPECT_EQ(pos.pieceIndex[squareOf(order[i])], i) << order[i];
  }
  EXPECT_EQ(pos.pieceList[White][7].piece, kingBit | White);
  EXPECT_EQ(pos.pieceList[Black][7].square, squareOf("e8"));
  EXPECT_EQ(pieceLetter[kingBit | White], 'K');
  EXPECT_EQ(pieceLetter[knightBit], 'n');
  // Empty squares and border squares share this letter, so it cannot tell the two apart.
  EXPECT_EQ(pieceLetter[0], '#');
  EXPECT_EQ(pieceLetter[offBoard], '#');
}

TEST(Position, InitialKeyIsPiecesAndCastlingRights) {
  setUpBoard();
  // Nothing but rights and pieces goes in: there is no en-passant square, and movedHash is absent
  // while White is to move.
  uint64_t key = castlingHashTable[White][0] ^ castlingHashTable[White][1] ^
                 castlingHashTable[Black][0] ^ castlingHashTable[Black][1];
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 16; ++i) key ^= GetHashTable(pos.pieceList[c][i].piece)[pos.pieceList[c][i].square];
  EXPECT_EQ(pos.hashKey[0], key);
}

struct RowCase {
  const char* name;
  const Square* entries;
  // The number of slots to read at most, counting the one that may hold the closing 0.
  int size;
  std::vector<Square> expected;
};

TEST(Keys, GeneratorIsTheDrand48Sequence) {
  // The same 48-bit generator as the C library's erand48.
  for (uint32_t seed : {0u, 1u, 20261222u, 0xFFFFFFFFu}) {
    // The state is three 16-bit words, lowest first: a fixed low word and the seed in the upper 32
    // bits, the same start that srand48 sets.
    unsigned short state[3] = {0x330E, static_cast<unsigned short>(seed & 0xFFFF),
                               static_cast<unsigned short>(seed >> 16)};
    seedRandom(seed);
    for (int i = 0; i < 2000; ++i) {
      // Exact equality is meant: a 48-bit fraction fits a double without rounding. One wrong draw
      // would give other keys from there on.
      const double expected = erand48(state);
      ASSERT_EQ(nextRandom(), expected) << "seed " << seed << " draw " << i;
    }
  }
}

// Visits 6 * 2 * 64 piece keys, 8 en-passant keys, movedHash and 4 castling keys, 781 in all. The
// check is a plain function pointer, so a lambda passed here cannot capture anything.
void forEachKey(void (*check)(uint64_t key, const char* table)) {
  // Each kind's table holds 153 entries per colour, as h8 is square 152. The second colour
  // therefore starts at 153.
  for (int kind = 0; kind < 6; ++kind)
    for (int colour = 0; colour < 2; ++colour)
      for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file)
          check(hashTablesByKind[kind][colour * 153 + makeSquare(file, rank)], "piece");
  for (int file = 1; file <= 8; ++file) check(enPassantHashTable[file], "en passant");
  check(movedHash, "moved");
  for (auto& colour : castlingHashTable)
    for (uint64_t key : colour) check(key, "castling");
}

TEST(Keys, KeysAreNonZeroAndUnique) {
  for (uint32_t seed : {1u, 42u, 20261222u}) {
    seedRandom(seed);
    fillHashKeys();
    forEachKey([](uint64_t key, const char* table) {
      // Each 32-bit half must be non-zero on its own, which is stricter than a non-zero key.
      EXPECT_NE(key & 0xFFFFFFFFu, 0u) << table;
      EXPECT_NE(key >> 32, 0u) << table;
    });
    static KeyCheck check;
    checkHashKeys(check);
    EXPECT_EQ(check.count, 0) << "seed " << seed;
  }
}

TEST(Keys, KeyCheckNamesDuplicates) {
  seedRandom(7);
  fillHashKeys();
  // A duplicate is reported at both of its places. This pair gives two clashes, the next line two
  // more, and a zero movedHash counts by itself: five in all.
  knightHashTable[Black][squareOf("a1")] = pawnHashTable[White][squareOf("a1")];
  castlingHashTable[Black][1] = enPassantHashTable[2];
  movedHash = 0;
  static KeyCheck check;
  checkHashKeys(check);
  ASSERT_EQ(check.count, 5);
  // Clashes are listed table by table, with pawn and knight before en passant, so index 2 is the
  // third line printed below. Entry 2 is the file printed as B.
  EXPECT_EQ(check.clashes[2].table, keyTableEnPassant);
  EXPECT_EQ(check.clashes[2].entry, 2);
  EXPECT_EQ(capturedOutput(printKeyClashes),
            "ERROR: pawnHashTable[ White ][ a1 ] not unique\n"
            "ERROR: knightHashTable[ Black ][ a1 ] not unique\n"
            "ERROR: enPassantHashTable[ B ] not unique\n"
            "ERROR: movedHash not unique\n"
            "ERROR: castlingHashTable[ Black ][ 1 ] not unique\n");
}

TEST(MoveTables, Rows) {
  setUpBoard();
  const Square a1 = 33, e4 = 69 + 16, a2 = 49, h2 = 56, e2 = 53, e3 = 69, e7 = 133;
  // The expected squares stand in the order the table stores them, so a change of direction order
  // fails here too. The sizes leave room for the end mark: eight knight targets or seven ray
  // squares, plus one.
  const RowCase rows[] = {
      {"knight a1", knightTargets[a1], 9, {66, 51}},
      {"knight e4", knightTargets[e4], 9, {118, 116, 54, 52, 103, 71, 99, 67}},
      {"diagonal a1 +17", diagonalRays[a1][0], 8, {50, 67, 84, 101, 118, 135, 152}},
      {"diagonal a1 +15", diagonalRays[a1][1], 8, {}},
      {"diagonal a1 -15", diagonalRays[a1][2], 8, {}},
      {"diagonal a1 -17", diagonalRays[a1][3], 8, {}},
      {"straight e4 +1", straightRays[e4][2], 8, {86, 87, 88}},
      {"straight e4 +16", straightRays[e4][0], 8, {101, 117, 133, 149}},
      {"straight e4 -16", straightRays[e4][1], 8, {69, 53, 37}},
      {"pawn captures White a2", pawnCaptureTargets[White][a2], 2, {66}},
      {"pawn captures White e8", pawnCaptureTargets[White][149], 2, {}},
      {"pawn captures Black h7", pawnCaptureTargets[Black][136], 2, {}},
  };
  for (const RowCase& r : rows) EXPECT_EQ(row(r.entries, r.size), r.expected) << r.name;
  // Fixed slots: h2 captures only to g3, in the second slot.
  EXPECT_EQ(pawnCaptureTargets[White][h2][0], 0);
  // h2 + 17 would leave the field, so slot 0 is empty and slot 1 holds 56 + 15 = 71. row() stops
  // at the first 0 and would show nothing, hence the direct look at the slots.
  EXPECT_EQ(pawnCaptureTargets[White][h2][1], 71);
  EXPECT_EQ(pawnCaptureTargets[Black][136][0], 0);   // h7: -15 leaves the field
  EXPECT_EQ(pawnCaptureTargets[Black][136][1], 119);  // g6
  // Every ray row ends in 0 within its slots.
  for (int s = 33; s <= 152; ++s)
    for (int k = 0; k < 4; ++k) {
      // A ray has at most seven squares on an eight-wide field, so the eighth slot must be the end
      // mark even for the longest one.
      EXPECT_EQ(diagonalRays[s][k][7], 0) << s;
      EXPECT_EQ(straightRays[s][k][7], 0) << s;
    }

  struct PushCase {
    const char* name;
    Colour colour;
    // twoStep is 0 away from the pawn's starting rank. For Black on e7 the steps are 133 - 16 =
    // 117 and then 101.
    Square from, single, twoStep;
  };
  const PushCase pushes[] = {
      {"White e2", White, e2, e3, e4},
      {"White e3", White, e3, e4, 0},
      {"Black e7", Black, e7, 117, 101},
      {"White e8 goes into the border", White, 149, 165, 0},
  };
  for (const PushCase& p : pushes) {
    EXPECT_EQ(pawnPush[p.colour][p.from].single, p.single) << p.name;
    EXPECT_EQ(pawnPush[p.colour][p.from].twoStep, p.twoStep) << p.name;
  }
  // The table does not cut off a push from the last rank. It is the border value on 165 that stops
  // it, because that square never reads as empty.
  EXPECT_EQ(pos.board[pawnPush[White][149].single], offBoard);
}

TEST(Fen, LoadsStateAndRefusesBadText) {
  ASSERT_TRUE(setUpFen("r3k2r/8/8/3pP3/8/8/8/R3K1R1 w Qk d6 0 1"));
  EXPECT_EQ(pos.sideToMove, White);
  EXPECT_EQ(pos.castleRights[0], WL | BS);
  // d6 is the square behind the black pawn on d5, where White's e5 pawn could capture.
  EXPECT_EQ(pos.epSquare[0], squareOf("d6"));
  EXPECT_EQ(pos.gamePly, 0);
  EXPECT_EQ(pos.lastIrreversible[0], 0);
  // A right is only granted with king and rook at home: K is dropped (rook on g1).
  ASSERT_TRUE(setUpFen("r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1"));
  // Only the unfounded right is dropped. The position still loads, and the other three rights
  // stay.
  EXPECT_EQ(pos.castleRights[0], WL | BS | BL);

  const char* bad[] = {
      "",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",      // seven ranks
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",  // nine files
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w - - 0 1",  // no white king
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x - - 0 1",  // side
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KX - 0 1", // castling letter
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - e4 0 1", // en-passant rank
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNZ w - - 0 1",  // piece letter
      "Pnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",  // pawn on rank 8
      "QQQQkQQQ/QQQQQQQQ/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",  // 17 white pieces
  };
  // setUpFen reports bad text by its return value, so the caller has to look at it before using
  // the position.
  for (const char* fen : bad) EXPECT_FALSE(setUpFen(fen)) << "'" << fen << "'";
}

}  // namespace

// Piece values, piece-square tables, the static score, the material census,
// the key generator and the key check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/keytables.h"
#include "board/position.h"
#include "board/scoretables.h"
#include "config/settings.h"
#include "driver/state.h"
#include "eval/hashkeys.h"
#include "eval/material.h"
#include "eval/pst.h"
#include "tests/support/engine.h"

namespace {

// Checks the numbers behind the evaluation: piece values, piece-square sums, the material census
// and the hash keys with their generator. These functions read and write global records, and
// several tests alter settings or flags, so the fixture restores the records before and after each
// test. Within a test the order is to set the flags, rebuild the tables that depend on them, and
// then read the result; a changed flag does not by itself alter a table already filled.
class Eval : public ::testing::Test {
 protected:
  void SetUp() override { freshRecords(); }
  void TearDown() override { freshRecords(); }
  // The piece values, the phase, the census and the engine's side as a fresh
  // process has them; the value table follows the values.
  static void freshRecords() {
    settings = Settings{};
    game = GameFlags{};
    material = MaterialState{};
    // Must come last, because the values are computed from the settings and the endgame flag reset
    // above.
    setPieceValues();
  }
};

TEST_F(Eval, DefaultPieceValues) {
  material.endgameFlag = 0;
  setPieceValues();
  // The lowest bit is the colour and the bits above it the piece, so both codes of a pair share a
  // value. Codes that name no single piece, such as 0, 1 or 6, must give 0.
  for (int code = 0; code < 128; ++code) {
    int expected = 0;
    switch (code) {
      case 2: case 3: expected = 80; break;
      case 4: case 5: expected = 300; break;
      case 8: case 9: expected = 320; break;
      case 16: case 17: expected = 500; break;
      case 32: case 33: expected = 900; break;
      case 64: case 65: expected = 3200; break;
    }
    EXPECT_EQ(pieceValue[code], expected) << "code " << code;
  }
}

TEST_F(Eval, EndgameFlagSelectsEndgameValues) {
  // Index 2 is the bishop, whose table value is the setting plus 10: 300 becomes 310 in the
  // middlegame and 350 becomes 360 in the endgame. Two distinct settings show which of them was
  // used.
  settings.middlegameValue[2] = 300;
  settings.endgameValue[2] = 350;
  material.endgameFlag = 0;
  setPieceValues();
  EXPECT_EQ(pieceValue[bishopBit], 310);
  material.endgameFlag = 1;
  setPieceValues();
  EXPECT_EQ(pieceValue[bishopBit | White], 360);
}

TEST_F(Eval, InitialPositionalScores) {
  struct ScoreCase {
    uint8_t endgame;
    int white, black;
  };
  const ScoreCase cases[] = {{0, 384, 336}, {1, 919, 336}};
  for (const ScoreCase& c : cases) {
    // Set before the tables are built, since the flag changes the sums: White's goes from 384 to
    // 919 while Black's stays at 336.
    material.endgameFlag = c.endgame;
    setUpBoard();
    testing::internal::CaptureStdout();
    buildEvalTables();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n") << "one empty line per sum";
    EXPECT_EQ(pos.positionalScore[White], c.white) << "endgame " << int(c.endgame);
    EXPECT_EQ(pos.positionalScore[Black], c.black) << "endgame " << int(c.endgame);
    // Material is equal, so only the positional sums remain: 384 - 336 = 48 for the side to move.
    // With Black to move the same board gives -48.
    EXPECT_EQ(staticScore(), c.white - c.black) << "endgame " << int(c.endgame);
    pos.sideToMove = Black;
    EXPECT_EQ(staticScore(), c.black - c.white) << "endgame " << int(c.endgame);
    // Ends just past h8, which is 152. Border squares inside that range must hold 0.
    for (int s = 0; s < 153; ++s) {
      if (pos.board[s] != offBoard) continue;
      for (int kind = 0; kind < 6; ++kind)
        for (int colour = 0; colour < 2; ++colour)
          EXPECT_EQ(pieceSquareTable[kind][colour][s], 0) << "off-board square " << s;
    }
  }
}

TEST_F(Eval, TableSelectionByPieceCode) {
  material.endgameFlag = 0;
  setUpBoard();
  buildEvalTables();
  // The piece bit picks the first index, from 0 for pawns to 5 for kings, and the low bit picks
  // the colour.
  EXPECT_EQ(GetEvalTable(pawnBit | White), pieceSquareTable[0][White]);
  EXPECT_EQ(GetEvalTable(kingBit), pieceSquareTable[5][Black]);
  EXPECT_EQ(GetHashTable(queenBit | White), queenHashTable[White]);
  EXPECT_EQ(GetHashTable(knightBit), knightHashTable[Black]);
  testing::internal::CaptureStdout();
  // The border code and a colour bit without a piece have no table: the lookup returns null and
  // prints one line, so callers must not index the result unchecked.
  EXPECT_EQ(GetEvalTable(offBoard), nullptr);
  EXPECT_EQ(GetHashTable(1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: wrong piece 128 in GetEvalTable\nERROR: wrong piece 1 in GetHashTable\n");
  // Pawn tables fall by 6 per step towards promotion, on top of the base table.
  EXPECT_EQ(pieceSquareTable[0][White][squareOf("a2")], -10 + 42);
  // Black's pawns start on rank 7, so the full 7 * 6 = 42 applies there as it does on a2 for
  // White.
  EXPECT_EQ(pieceSquareTable[0][Black][squareOf("a7")], 0 + 42);
  // Rank 3 is one step on, so 42 - 6 = 36 is added to a base of 20, which makes 56.
  EXPECT_EQ(pieceSquareTable[0][White][squareOf("d3")], 20 + 36);
  EXPECT_EQ(pieceSquareTable[4][Black][squareOf("d7")], -16);
  EXPECT_EQ(pieceSquareTable[5][White][squareOf("c7")], 80);
}

TEST_F(Eval, MaterialCensus) {
  struct CensusCase {
    const char* name;
    const char* fen;
    Colour engine;
    int insufSwitch;
    uint8_t endgame, insufficient, futile;
  };
  // Neighbouring rows differ in one condition. The switch affects only the insufficient flag: a
  // bishop against a bare king gives 1 with it on and 0 with it off, and the endgame flag is 1
  // both times. For the engine's side, a rook with pawns gives the endgame flag against a full
  // army, while a lone rook does not.
  const CensusCase cases[] = {
      {"full board", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Black, 1, 0, 0, 0},
      {"queens exchanged", "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", Black, 0, 1, 0, 0},
      {"engine Black, rook and pawns", "4k2r/pppp4/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", Black, 0, 1, 0, 0},
      {"engine Black, lone rook", "4k2r/8/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", Black, 0, 0, 0, 0},
      {"engine White, rook and pawns", "rnbqkbnr/pppppppp/8/8/8/8/PPPP4/4K2R w - - 0 1", White, 0, 1, 0, 0},
      {"bishop against king, switch on", "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", Black, 1, 1, 1, 0},
      {"bishop against king, switch off", "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", Black, 0, 1, 0, 0},
      {"knight against king", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", Black, 1, 1, 1, 0},
      {"pawn against king", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Black, 1, 1, 0, 0},
      {"kings only", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", Black, 1, 1, 1, 0},
      {"two rooks against king", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", Black, 0, 1, 0, 1},
      {"white rook against bishop", "4kb2/8/8/8/8/8/8/R3K3 w - - 0 1", Black, 0, 1, 0, 1},
      {"black rook against bishop", "r3k3/8/8/8/8/8/8/2B1K3 w - - 0 1", Black, 0, 1, 0, 0},
      {"knight against knight", "4kn2/8/8/8/8/8/8/1N2K3 w - - 0 1", Black, 0, 1, 0, 1},
  };
  for (const CensusCase& c : cases) {
    // Cleared for each row, so that a 1 found below was set by this census and not left by the row
    // before.
    material.endgameFlag = 0;
    material.insufficientMaterial = material.futilePosition = material.futileNow = 0;
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    game.engineSide = c.engine;
    settings.useInsufDraw = c.insufSwitch;
    materialCensus();
    EXPECT_EQ(material.endgameFlag, c.endgame) << c.name;
    EXPECT_EQ(material.insufficientMaterial, c.insufficient) << c.name;
    EXPECT_EQ(material.futilePosition, c.futile) << c.name;
    EXPECT_EQ(material.futileNow, c.futile) << c.name;
  }
  material.bareKing[0] = material.bareKing[1] = 0;
  ASSERT_TRUE(setUpFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
  materialCensus();
  // Black has only its king. White's pawn keeps it from counting as bare and makes it a side with
  // only pawns.
  EXPECT_EQ(material.bareKing[Black], 1);
  EXPECT_EQ(material.bareKing[White], 0);
  EXPECT_EQ(material.onlyPawns[White], 1);
}

TEST_F(Eval, GeneratorIsTheDrand48Sequence) {
  // The same 48-bit generator as the C library's erand48.
  for (uint32_t seed : {0u, 1u, 20261222u, 0xFFFFFFFFu}) {
    // erand48 keeps its 48 bits in three 16-bit words, lowest first. The seed fills the upper two,
    // and the lowest is the constant srand48 uses; seed 1 gives 0x330E, 1, 0.
    unsigned short state[3] = {0x330E, static_cast<unsigned short>(seed & 0xFFFF),
                               static_cast<unsigned short>(seed >> 16)};
    seedRandom(seed);
    for (int i = 0; i < 2000; ++i) {
      const double expected = erand48(state);
      // Exact equality is right here: a draw is a 48-bit integer divided by 2^48, which a double
      // holds without rounding. Both generators advance once per pass, so after one mismatch the
      // rest would mean nothing.
      ASSERT_EQ(nextRandom(), expected) << "seed " << seed << " draw " << i;
    }
  }
}

void forEachKey(void (*check)(uint64_t key, const char* table)) {
  // Visits real squares only, 6 * 2 * 64 = 768 piece keys, and skips the border entries. The two
  // colours lie one after the other in a flat table, 153 entries apart.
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

TEST_F(Eval, KeysAreNonZeroAndUnique) {
  for (uint32_t seed : {1u, 42u, 20261222u}) {
    seedRandom(seed);
    fillHashKeys();
    forEachKey([](uint64_t key, const char* table) {
      // Both halves are tested, because a key can be non-zero as a whole and still have 32 empty
      // bits.
      EXPECT_NE(key & 0xFFFFFFFFu, 0u) << table;
      EXPECT_NE(key >> 32, 0u) << table;
    });
    testing::internal::CaptureStdout();
    // The uniqueness test is the function's own; silence means that it found no duplicate.
    checkHashKeys();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "seed " << seed;
  }
}

TEST_F(Eval, KeyCheckNamesDuplicates) {
  seedRandom(7);
  fillHashKeys();
  // A copied key is reported for both of its holders, so this line and the next give four
  // messages. The zero set after them gives the fifth. Messages follow the order of the tables,
  // not the order of these changes.
  knightHashTable[Black][squareOf("a1")] = pawnHashTable[White][squareOf("a1")];
  castlingHashTable[Black][1] = enPassantHashTable[2];
  movedHash = 0;
  testing::internal::CaptureStdout();
  checkHashKeys();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: pawnHashTable[ White ][ a1 ] not unique\n"
            "ERROR: knightHashTable[ Black ][ a1 ] not unique\n"
            "ERROR: enPassantHashTable[ B ] not unique\n"
            "ERROR: movedHash not unique\n"
            "ERROR: castlingHashTable[ Black ][ 1 ] not unique\n");
}

}  // namespace

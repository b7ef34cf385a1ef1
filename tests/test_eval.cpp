// Piece values, piece-square tables, the static score and the material census.
#include <gtest/gtest.h>

#include <string>

#include "board/keytables.h"
#include "board/position.h"
#include "board/scoretables.h"
#include "config/settings.h"
#include "driver/state.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pst.h"
#include "tests/support/engine.h"

namespace {

// Checks the evaluation's tables and flags against fixed numbers. The settings, game flags,
// material state and value table are globals, so they are reset before and after each test to keep
// one test's changes from reaching another. Within a test the endgame flag is set first, then the
// piece values or square tables are rebuilt from it, and then the scores are read. The census test
// instead sets up a position and compares the flags derived from its material.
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
    // Comes last because it reads the settings and the endgame flag that were just reset.
    setPieceValues();
  }
};

TEST_F(Eval, DefaultPieceValues) {
  material.endgameFlag = 0;
  setPieceValues();
  // Walks every code below 128, so combinations that are no piece, such as 6, are shown to be
  // worth 0 as well.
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
  // The two phases get different bishop values, so the result tells which one was chosen. Both
  // expectations lie 10 above the setting: 300 gives 310 and 350 gives 360.
  settings.middlegameValue[2] = 300;
  settings.endgameValue[2] = 350;
  material.endgameFlag = 0;
  setPieceValues();
  EXPECT_EQ(pieceValue[bishopBit], 310);
  material.endgameFlag = 1;
  // The value table is filled by this call, so it is repeated after the flag changes.
  setPieceValues();
  EXPECT_EQ(pieceValue[bishopBit | White], 360);
}

TEST_F(Eval, InitialPositionalScores) {
  struct ScoreCase {
    uint8_t endgame;
    int white, black;
  };
  // The endgame flag moves White's sum from 384 to 919 and leaves Black's at 336. Material is
  // level, so evaluate() returns the plain difference: 48, then 583.
  const ScoreCase cases[] = {{0, 384, 336}, {1, 919, 336}};
  for (const ScoreCase& c : cases) {
    material.endgameFlag = c.endgame;
    setUpBoard();
    testing::internal::CaptureStdout();
    buildEvalTables();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n") << "one empty line per sum";
    EXPECT_EQ(pos.positionalScore[White], c.white) << "endgame " << int(c.endgame);
    EXPECT_EQ(pos.positionalScore[Black], c.black) << "endgame " << int(c.endgame);
    EXPECT_EQ(evaluate(), c.white - c.black) << "endgame " << int(c.endgame);
    // The score is seen from the side to move, so changing the side alone must flip its sign: 48
    // becomes -48.
    pos.sideToMove = Black;
    EXPECT_EQ(evaluate(), c.black - c.white) << "endgame " << int(c.endgame);
    for (int s = 0; s < 153; ++s) {
      // On-board squares are skipped; the border entries must be 0 in all twelve tables.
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
  EXPECT_EQ(GetEvalTable(pawnBit | White), pieceSquareTable[0][White]);
  EXPECT_EQ(GetEvalTable(kingBit), pieceSquareTable[5][Black]);
  EXPECT_EQ(GetHashTable(queenBit | White), queenHashTable[White]);
  EXPECT_EQ(GetHashTable(knightBit), knightHashTable[Black]);
  testing::internal::CaptureStdout();
  // 128 marks the border and 1 is White's colour bit without a piece. Both lookups report the code
  // and return null, and the output is captured to compare the messages.
  EXPECT_EQ(GetEvalTable(offBoard), nullptr);
  EXPECT_EQ(GetHashTable(1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: wrong piece 128 in GetEvalTable\nERROR: wrong piece 1 in GetHashTable\n");
  // Pawn tables fall by 6 per step towards promotion, on top of the base table.
  EXPECT_EQ(pieceSquareTable[0][White][squareOf("a2")], -10 + 42);
  // Black's a7 mirrors White's a2, so both get the full 7 * 6 = 42, but on different base values.
  EXPECT_EQ(pieceSquareTable[0][Black][squareOf("a7")], 0 + 42);
  // One step further on, the addition is 42 - 6 = 36, for a total of 56.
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
  // Several rows differ in one respect to isolate a rule: with bishop against king the switch
  // alone decides whether the material counts as insufficient, while a lone pawn is enough to keep
  // it sufficient even with the switch on.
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
    // Cleared for each row, so that a 1 left by the previous row cannot pass for this row's
    // result.
    material.endgameFlag = 0;
    material.insufficientMaterial = material.futilePosition = material.futileNow = 0;
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    game.engineSide = c.engine;
    settings.useInsufDraw = c.insufSwitch;
    // Runs after the board, the engine's side and the switch are in place, since the expected
    // flags depend on all three.
    materialCensus();
    EXPECT_EQ(material.endgameFlag, c.endgame) << c.name;
    EXPECT_EQ(material.insufficientMaterial, c.insufficient) << c.name;
    EXPECT_EQ(material.futilePosition, c.futile) << c.name;
    EXPECT_EQ(material.futileNow, c.futile) << c.name;
  }
  material.bareKing[0] = material.bareKing[1] = 0;
  ASSERT_TRUE(setUpFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
  materialCensus();
  EXPECT_EQ(material.bareKing[Black], 1);
  EXPECT_EQ(material.bareKing[White], 0);
  // White's king does not count against this flag: king and pawn still qualify.
  EXPECT_EQ(material.onlyPawns[White], 1);
}

}  // namespace

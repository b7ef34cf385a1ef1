// The history-free position check that make and unmake assert in Debug builds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/integrity.h"
#include "board/makemove.h"
#include "board/position.h"
#include "tests/support/engine.h"

namespace {

// Each case alters one record of a sound initial position and expects the report to name it. The
// damage is done to the global pos, so the board is set up again for every case.
TEST(BoardProblems, EachKindOfDamageIsFound) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* line;  // the start of the line that names it
  };
  // In the expected texts Black has index 0 and White 1, and ranks lie 16 squares apart: with e4
  // at 85, e2 is 85 - 32 = 53 and e7 is 85 + 48 = 133. Removing WS without updating the key shows
  // up as a wrong hashKey, not as wrong rights.
  const Case kCases[] = {
      {"border square cleared", [] { pos.board[0] = 0; }, "board[0] = 0, expected offBoard"},
      {"code of two kinds", [] { pos.board[squareOf("e4")] = knightBit | bishopBit | White; },
       "board[85] holds the invalid code"},
      {"piece not in the list", [] { pos.board[squareOf("e4")] = knightBit; }, "pieceCount[0] = 16 but 17"},
      {"list entry moved", [] { pos.pieceList[White][3].square = squareOf("e4"); }, "pieceList[1][3] does not match"},
      {"index off", [] { pos.pieceIndex[squareOf("e2")] ^= 1; }, "pieceIndex[53]"},
      {"line piece mark wrong", [] { pos.linePieceMask[Black] ^= 1u << 15; }, "linePieceMask[0] = "},
      {"kind mark wrong", [] { pos.kindMasks[White] ^= 1ull << (kDiagonalLane + 3); }, "kindMasks[1] bit 35 "},
      {"king square stale", [] { pos.kingSquare[Black] = squareOf("e7"); }, "kingSquare[0] = 133"},
      {"material off", [] { pos.material[White] += 1; }, "material[1] = "},
      {"key off", [] { pos.hashKey[pos.gamePly] ^= 1; }, "hashKey[0] = "},
      {"rights without their key", [] { pos.castleRights[pos.gamePly] &= ~WS; }, "hashKey[0] = "},
  };
  for (const Case& c : kCases) {
    setUpBoard();
    ASSERT_EQ(boardProblems(nullptr, true), 0) << c.name;
    c.damage();
    std::string out;
    const int found = boardProblems(&out, true);
    // One damaged record can contradict several others, so the number of problems is only bounded
    // from below.
    EXPECT_GE(found, 1) << c.name;
    EXPECT_EQ(boardProblems(nullptr, true), found) << c.name << ": the same count without text";
    EXPECT_NE(out.find(c.line), std::string::npos) << c.name << ":\n" << out;
  }
}

// Positions that look odd but must pass: a missing or doubled king, as editing can leave, and
// material totals that differ when the second argument is false. With true, the test above has a
// difference of 1 reported.
TEST(BoardProblems, EditedKingsAndChangedValuesAreNoDamage) {
  setUpBoard();
  clearPosition();
  placePiece(queenBit | White, squareOf("d1"));
  placePiece(kingBit, squareOf("e8"));
  placePiece(kingBit, squareOf("a8"));
  std::string out;
  EXPECT_EQ(boardProblems(&out, true), 0) << "no White king, two Black ones:\n" << out;

  setUpBoard();
  pos.material[White] += 10;  // as when the values of the phase change under the position
  EXPECT_EQ(boardProblems(nullptr, false), 0);
}

#ifndef NDEBUG
// EXPECT_DEATH runs its statement in a child process, so the parent's board does not change.
TEST(BoardProblemsDeathTest, DebugBuildsCheckAfterEveryMakeAndUnmake) {
  setUpBoard();
  const Move e4 = findMove("e2e4");
  pos.hashKey[0] ^= 1;
  EXPECT_DEATH(makeMove(e4), "position unsound after makeMove");
  // Flipping the same bit again restores the key, and e2e4 is still unplayed here, so the real
  // makeMove can succeed.
  pos.hashKey[0] ^= 1;
  makeMove(e4);
  // Damaged only after the move is made, so that the check in unmakeMove is the one that fails.
  pos.material[White] += 1;
  EXPECT_DEATH(unmakeMove(), "position unsound after unmakeMove");
}
#endif

}  // namespace

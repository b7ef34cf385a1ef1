// The command loop's arithmetic and the adjudication steps, in-process:
// time budgets, depth limits, "go", resignation, claims, reports and offers.
#include <string>

#include <gtest/gtest.h>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "driver/adjudication.h"
#include "driver/game.h"
#include "driver/xboard.h"
#include "driver/state.h"
#include "driver/timecontrol.h"
#include "eval/material.h"
#include "search/node.h"
#include "tests/support/capture.h"
#include "tests/support/engine.h"

namespace {

// Drives the command interpreter and the adjudication steps directly and compares both the
// captured output and the state they leave behind. Command tests put the driver into a known
// force-mode game, seed the fields of interest, execute a line as the front end would send it, and
// read the budget, depth or side. Adjudication tests set the score, material flags or game record
// by hand and call one step at a time. All of them work on the same global records, so several
// tests finish by putting changed fields back.
std::string run(const char* line) {
  return capturedOutput([&] { executeLine(line); });
}

TEST(GameCommands, TimeBudgetFromLevelAndTime) {
  struct Case {
    const char* level;
    int adjust;
    int movesLeftBefore;
    int budget;
  };
  // "time" counts hundredths of a second and the budget is in milliseconds: 30000 is 300000 ms,
  // and divided by 100 gives 3000. The adjustment is subtracted from that divisor, so 76 gives
  // 300000 / 24 = 12500 and -100 gives 300000 / 200 = 1500, to which the 12 s increment adds
  // 12000. A movesLeft of 25 adds 25 / 10 = 2.
  const Case cases[] = {
      {"level 40 5 0\n", 0, 0, 3000},      // a hundredth of the clock
      {"level 40 5 0\n", 76, 0, 12500},    // a twenty-fourth
      {"level 40 5 0\n", 0, 25, 3002},     // plus the tenth of movesLeft
      {"level 40 5 12\n", 0, 0, 15000},    // plus the increment in seconds
      {"level 40 5 12\n", -100, 0, 13500}, // a negative adjustment spends less
  };
  for (const Case& c : cases) {
    pretendXboardGameInForceMode();
    settings.timeAdjust = c.adjust;
    // Seeded before the commands run, because the budget is worked out while "time" is handled.
    driver.movesLeft = c.movesLeftBefore;
    EXPECT_EQ(run(c.level), "") << c.level;
    EXPECT_EQ(run("time 30000\n"), "") << c.level;
    EXPECT_EQ(driver.clockTime, 30000);
    EXPECT_EQ(driver.timeBudget, c.budget) << c.level << " adjust " << c.adjust;
  }
  // An adjustment of 100 would make the divisor 0; with 1 instead, 1000 hundredths are the full
  // 10000 ms.
  EXPECT_EQ(clockTimeBudget(1000, 0, 100, 0), 10000) << "a divisor below 1 is taken as 1";
  // A hundredth of the clock, 214748364 ms, plus the increment would be 2362232011, beyond the int
  // range.
  EXPECT_EQ(clockTimeBudget(2147483647, 2147483647, 0, 0), 2147483647) << "saturates";
}

TEST(GameCommands, LevelReadsMinutesSecondsAndFractionalIncrements) {
  struct Case {
    const char* line;
    int moves;
    int sessionMoves;
    int clockTime;     // the minutes, until "time" overwrites them
    int increment;     // whole seconds
    int incrementMs;
  };
  // Seconds after the colon are dropped from the minutes, so "5:30" gives 5 and "0:20" gives 0.
  // The increment is kept twice, as whole seconds and in milliseconds: 1.5 gives 1 and 1500.
  const Case cases[] = {
      {"level 30 5:30 7\n", 30, 30, 5, 7, 7000},
      {"level 0 0:20 0.2\n", 0, 0, 0, 0, 200},   // xboard's 20 s + 0.2 s
      {"level 40 2 1.5\n", 40, 40, 2, 1, 1500},
      {"level 0 1 1\n", 0, 0, 1, 1, 1000},
      {"level 60\n", 60, 60, 9, 3, 3000},         // the rest unchanged
  };
  for (const Case& c : cases) {
    pretendXboardGameInForceMode();
    // These seeds are what the "level 60" row must still find afterwards, since that line carries
    // just the move count.
    driver.clockTime = 9;
    driver.timeIncrement = 3;
    timing.incrementMs = 3000;
    EXPECT_EQ(run(c.line), "") << c.line;
    EXPECT_EQ(driver.levelMoves, c.moves) << c.line;
    EXPECT_EQ(timing.sessionMoves, c.sessionMoves) << c.line;
    EXPECT_EQ(driver.clockTime, c.clockTime) << c.line;
    EXPECT_EQ(driver.timeIncrement, c.increment) << c.line;
    EXPECT_EQ(timing.incrementMs, c.incrementMs) << c.line;
  }
  pretendXboardGameInForceMode();
  // 2000 hundredths are 20000 ms; a hundredth of that is 200, and the 0.2 s increment adds another
  // 200.
  run("level 0 0:20 0.2\n");
  run("time 2000\n");
  EXPECT_EQ(driver.timeBudget, 400) << "the fraction of the increment counts in the budget";
  // Given a known value first, so that the refused line can be seen to leave it alone.
  driver.levelMoves = 60;
  EXPECT_EQ(run("level x\n"), "Error (missing number): level\n");
  EXPECT_EQ(driver.levelMoves, 60);
}

TEST(GameCommands, StAndSdSetBudgetAndDepth) {
  struct Case {
    const char* line;
    int depth;
    int budget;
    const char* reply;
  };
  // "st" takes seconds, stores milliseconds and leaves the depth alone. "sd" sets the depth and
  // also replaces the budget with one fixed large value. The reply repeats the number as typed,
  // even where the stored depth stops at 127.
  const Case cases[] = {
      {"st 10\n", 80, 10000, ""},
      {"st 0\n", 80, 0, ""},
      {"sd 6\n", 6, 33554432, "\ndepth set to 6\n"},
      {"sd 127\n", 127, 33554432, "\ndepth set to 127\n"},
      {"sd 128\n", 127, 33554432, "\ndepth set to 128\n"},  // deeper is as deep as it goes
      {"sd 200\n", 127, 33554432, "\ndepth set to 200\n"},
      {"sd 256\n", 127, 33554432, "\ndepth set to 256\n"},
      {"sd -1\n", -1, 33554432, "\ndepth set to -1\n"},
      {"sd\n", 80, 1234, "Error (missing number): sd\n"},  // unchanged without a number
      {"st ten\n", 80, 1234, "Error (missing number): st\n"},
  };
  for (const Case& c : cases) {
    pretendXboardGameInForceMode();
    // Neither seed is a result of a valid row's changed field, so a line without a number must
    // show both untouched.
    driver.maxDepth = 80;
    driver.timeBudget = 1234;
    EXPECT_EQ(run(c.line), c.reply) << c.line;
    // The low byte is read as a signed number, which is why the limit is 127: an unlimited 200
    // would come out as -56.
    EXPECT_EQ(static_cast<int8_t>(driver.maxDepth & 0xFF), c.depth) << c.line;
    EXPECT_EQ(driver.timeBudget, c.budget) << c.line;
  }
  pretendXboardGameInForceMode();
  driver.depthLimitHold = 1;
  run("sd 0\n");
  EXPECT_EQ(driver.depthLimitHold, 1) << "depth 0 keeps the engine waiting";
  run("sd 3\n");
  EXPECT_EQ(driver.depthLimitHold, 0);
  // Set again because "sd 3" has just cleared it, and "go" must be seen to clear it on its own.
  driver.depthLimitHold = 1;
  run("go\n");
  EXPECT_EQ(driver.depthLimitHold, 0);
}

TEST(GameCommands, GoComputesMovesLeftAndTheMoveNumber) {
  struct Case {
    int moveCount;
    bool blackToMove;
    int movesLeft;
    int budget;
    int moveCountAfter;
  };
  // moveCount counts single moves on entry and full moves afterwards. For 10, movesLeft is 40 - 10
  // / 2 = 35, the budget gains 35 / 10 = 3, and the new number is 10 / 2 + 1 = 6. When Black
  // began, a count of 1 is treated like an unplayed game, so movesLeft stays 0.
  const Case cases[] = {
      {0, false, 0, 3000, 1},
      {10, false, 35, 3003, 6},
      {11, true, 35, 3003, 6},
      {1, false, 40, 3004, 1},
      {1, true, 0, 3000, 1},
  };
  for (const Case& c : cases) {
    pretendXboardGameInForceMode();
    driver.moveCount = c.moveCount;
    driver.blackToMoveSetup = c.blackToMove;
    driver.timeBudget = 3000;
    pos.sideToMove = White;
    pos.gamePly = 1;  // not the set-up position: the side to move stays
    run("go\n");
    EXPECT_EQ(driver.movesLeft, c.movesLeft) << "moveCount " << c.moveCount;
    EXPECT_EQ(driver.timeBudget, c.budget) << "moveCount " << c.moveCount;
    EXPECT_EQ(driver.moveCount, c.moveCountAfter) << "moveCount " << c.moveCount;
    EXPECT_EQ(game.forceMode, 0);
    EXPECT_EQ(game.engineSide, White);
  }
  // The ply was raised without a move being made, so it goes back to 0 before another test uses
  // the position.
  pos.gamePly = 0;
}

TEST(GameCommands, WhiteBlackForceAndA2A3) {
  pretendXboardGameInForceMode();
  // The same command gives opposite results by mode: with 0, "white" leaves the engine playing
  // Black; with 1, the engine takes White.
  settings.bookThinkerMode = 0;
  run("white\n");
  EXPECT_EQ(game.engineSide, Black);
  run("black\n");
  EXPECT_EQ(game.engineSide, White);
  EXPECT_EQ(driver.moveCount, 1);
  settings.bookThinkerMode = 1;
  run("white\n");
  EXPECT_EQ(game.engineSide, White);
  run("force\n");
  EXPECT_EQ(game.engineSide, Black);
  EXPECT_EQ(game.forceMode, 1);
  settings.bookThinkerMode = 0;
  // With no move counted yet, a2a3 is taken as the sign that Black moves first in the set-up
  // position.
  driver.moveCount = 0;
  run("a2a3\n");
  EXPECT_EQ(driver.blackToMoveSetup, 1);
  // "go" reads this flag when it computes the moves left, so it must not stay set.
  driver.blackToMoveSetup = 0;
}

TEST(GameCommands, TypedMoveCountsAndShiftsTheScore) {
  struct Case {
    uint8_t force;
    const char* line;
    int score;      // bestScore after, from 0
    int moveCount;  // after, from 0
  };
  // The bonus is 80 and White still holds both castling rights, so a typed move outside force mode
  // shifts the score by 2 * -80 = -160. The count rises just for a legal move.
  const Case cases[] = {
      {0, "e2e4\n", -160, 1},  // both White rights looked at
      {0, "e2e5\n", -160, 0},  // refused, the rights looked at all the same
      {1, "e2e4\n", 0, 1},     // force mode reads no castling text
  };
  for (const Case& c : cases) {
    pretendXboardGameInForceMode();
    setUpBoard();
    // Overrides the force mode that the common starting state switched on.
    game.forceMode = c.force;
    game.engineSide = Black;
    settings.castleBonus = 80;
    engineResult().score = 0;
    run(c.line);
    EXPECT_EQ(engineResult().score, c.score) << c.line << " force " << int{c.force};
    EXPECT_EQ(driver.moveCount, c.moveCount) << c.line << " force " << int{c.force};
  }
  engineResult().score = 0;
  driver.moveCount = 0;
}

TEST(Adjudication, ResignsOnTheThirdScoreBelowTheThreshold) {
  settings.useResign = 1;
  settings.concedeScore = 900;
  settings.resignCount = 3;
  driver.resignCounter = 0;
  game.analyzeMode = 0;
  game.icsMode = 0;
  game.engineSide = White;
  // Printed for each score below the threshold, including the one that finally resigns. The
  // setting is positive and is compared as its negative.
  const std::string line = "[morvane] score is -901 | concede score is -900\n";
  engineResult().score = -901;
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(resignationTest()); }), line);
  engineResult().score = -900;  // at the threshold: the count starts again
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(resignationTest()); }), "");
  engineResult().score = -901;
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(resignationTest()); }), line);
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(resignationTest()); }), line);
  // The first -901 was cancelled by the -900 in between, so this is the third in a row since then
  // and reaches resignCount.
  EXPECT_EQ(capturedOutput([] { EXPECT_TRUE(resignationTest()); }), line + "0-1 {White resigns}\nresign\n");
  // Resigning leaves the same side and mode as the "force" command does.
  EXPECT_EQ(game.engineSide, Black);
  EXPECT_EQ(game.forceMode, 1);

  driver.resignCounter = 0;
  // The score is still -901, so the silence comes from the switch alone.
  settings.useResign = 0;
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(resignationTest()); }), "") << "off: nothing at all";
  engineResult().score = 0;
}

TEST(Adjudication, ScoreReportsAndTheMateAnnouncement) {
  struct Case {
    int16_t score;
    const char* line;
    bool mate;
  };
  // Scores are hundredths of a pawn, so 150 prints as +1.50, and zero carries no sign. The last
  // two rows bracket the mate limit: 9998 is an ordinary score, 9999 ends the game.
  const Case cases[] = {
      {0, "\nbest move score = 0.00\n", false},
      {150, "\nbest move score = +1.50\n", false},
      {-75, "\nbest move score = -0.75\n", false},
      {9998, "\nbest move score = +99.98\n", false},
      {9999, "\nbest move score = +99.99\n1-0 {White mates}\n", true},
  };
  game.icsMode = 0;
  for (const Case& c : cases) {
    engineResult().score = c.score;
    game.engineSide = White;
    // Reset for each row, because a mate switches force mode on and the check below must see this
    // row's effect.
    game.forceMode = 0;
    bool mate = false;
    EXPECT_EQ(capturedOutput([&] { mate = afterMoveReports(); }), c.line) << c.score;
    EXPECT_EQ(mate, c.mate) << c.score;
    EXPECT_EQ(game.forceMode, c.mate ? 1 : 0) << c.score;
    EXPECT_EQ(driver.lastBestScore, static_cast<float>(c.score));
    EXPECT_EQ(repeatKingMoves, c.score < 0 ? 1 : 0) << c.score;  // the generator follows a losing score
  }
  engineResult().score = 0;
  driver.lastBestScore = 0;
  repeatKingMoves = 0;
}

TEST(Adjudication, DrawOffersAtMoveCountsAndInFutilePositions) {
  settings.useDrawOffer = 1;
  game.analyzeMode = 0;
  game.icsMode = 0;
  driver.drawOffered = 0;
  material.futilePosition = 0;
  // The futile offer is made once per process, so its counter must start at 0 for the offer below
  // to appear.
  driver.futileOffers = 0;
  engineResult().score = 0;
  struct Step {
    int moveCount;
    const char* text;
  };
  const Step steps[] = {
      {239, ""}, {240, "\noffer draw\n"}, {241, ""}, {300, ""},  // 300 clears the offer afterwards
      {301, "\noffer draw\n"},
  };
  // The steps depend on their order, since the offer mark carries over: the offer at 240 keeps 241
  // and 300 silent, and once 300 has cleared the mark, 301 offers again.
  for (const Step& s : steps) {
    driver.moveCount = s.moveCount;
    EXPECT_EQ(capturedOutput(drawOffers), s.text) << "move count " << s.moveCount;
  }
  material.futilePosition = 1;
  // Far below the move counts that trigger an offer, so this one can come from the futile position
  // alone.
  driver.moveCount = 10;
  EXPECT_EQ(capturedOutput(drawOffers), "\n[MorVane] futile position\n\noffer draw\n");
  EXPECT_EQ(capturedOutput(drawOffers), "") << "once per process";
  settings.useDrawOffer = 0;
  driver.drawOffered = material.futilePosition = 0;
  driver.moveCount = 0;
}

TEST(Adjudication, DrawAnswerAcceptsFromMinus300) {
  game.icsMode = 0;
  driver.drawRequests = 0;
  driver.drawOffered = 0;
  const std::string accept = "\nMorvane accepts your offer!\n\noffer draw\n";
  engineResult().score = -300;
  EXPECT_EQ(capturedOutput(answerDrawOffer), accept);
  engineResult().score = -299;
  // The 22 characters are exactly the refusal line; whatever is printed after it is not compared.
  EXPECT_EQ(capturedOutput(answerDrawOffer).substr(0, 22), "\ndraw offer declined!\n");
  EXPECT_EQ(driver.drawRequests, 1);
  // The score remains at -299, which was just refused, so the acceptance now rests on the engine's
  // own standing offer.
  driver.drawOffered = 1;
  EXPECT_EQ(capturedOutput(answerDrawOffer), accept);
  EXPECT_EQ(driver.drawRequests, 1) << "an accepted offer is not counted";
  driver.drawOffered = 0;
  driver.drawRequests = 0;
  engineResult().score = 0;
}

TEST(Adjudication, EndgameMessageOnceAndNotWhileAnalysing) {
  setUpBoard();
  material.endgameFlag = 0;
  game.analyzeMode = 0;
  EXPECT_EQ(capturedOutput(endgameTest), "") << "full material";
  clearPosition();
  setPieceLetters();
  // The codes are the white king (64 + 1), the black king (64) and the white queen (32 + 1).
  placePiece(65, makeSquare(5, 1));
  placePiece(64, makeSquare(5, 8));
  placePiece(33, makeSquare(4, 1));
  game.analyzeMode = 1;
  // Analysis must leave the endgame flag unset as well as stay silent, or the announcement below
  // would not appear.
  EXPECT_EQ(capturedOutput(endgameTest), "");
  game.analyzeMode = 0;
  EXPECT_EQ(capturedOutput(endgameTest), "\n[MorVane] endgame reached\n");
  EXPECT_EQ(material.endgameFlag, 1);
  EXPECT_EQ(capturedOutput(endgameTest), "");
  material.endgameFlag = 0;
}

// Plays one legal move from -> to.
void play(int fromFile, int fromRank, int toFile, int toRank) {
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    if (list[i].from == makeSquare(fromFile, fromRank) && list[i].to == makeSquare(toFile, toRank)) {
      makeMove(list[i]);
      found = true;
    }
  }
  // Released before the assertion, which returns from this function at once when it fails.
  if (count > 0) releaseMoveList(list);
  // A failed assertion leaves just this helper; the calling test is marked as failed but runs on.
  ASSERT_TRUE(found);
}

// Both knights out and back: four plies that return to the same position.
void knightRound() {
  // White and Black must alternate, because the generator lists moves for the side to move.
  play(7, 1, 6, 3);
  play(7, 8, 6, 6);
  play(6, 3, 7, 1);
  play(6, 6, 7, 8);
}

TEST(Adjudication, ClaimsAreFactsOfTheGameRecord) {
  setUpBoard();
  settings.useThreeFoldRep = settings.useFiftyMoveRule = settings.useInsufDraw = 0;
  material.insufficientMaterial = 0;
  game.engineSide = Black;
  // After one round the starting position stands for the second time, one short of a claim; the
  // next round makes it the third.
  knightRound();
  EXPECT_FALSE(positionRepeatedTwice()) << "the position stood once before";
  settings.useThreeFoldRep = 1;
  search.repetitionDraw = 1;  // whatever the search saw last does not count
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(drawClaims()); }), "");
  knightRound();
  EXPECT_TRUE(positionRepeatedTwice());
  EXPECT_EQ(capturedOutput([] { EXPECT_TRUE(drawClaims()); }), "1/2-1/2 {Draw by three-fold repetition}\ngame is a draw\n");
  EXPECT_EQ(game.forceMode, 1);
  settings.useThreeFoldRep = 0;
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(drawClaims()); }), "") << "the rule is off";

  // One pawn move breaks the chain: earlier positions no longer count.
  play(1, 2, 1, 3);
  play(1, 7, 1, 6);
  // The position after a7-a6 is the new starting point, so two rounds are again needed for its
  // third occurrence. That is 8 reversible plies, far from the fifty-move limit.
  knightRound();
  knightRound();
  EXPECT_TRUE(positionRepeatedTwice());
  EXPECT_FALSE(fiftyMoveLimitReached());
  settings.useFiftyMoveRule = 1;
  search.fiftyMoveDraw = 1;
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(drawClaims()); }), "");
  // a7-a6 was ply 10: 22 more rounds bring the count to 96 plies.
  for (int i = 0; i < 22; ++i) knightRound();
  // The 2 rounds above and these 22 make 24, at 4 plies each.
  EXPECT_EQ(pos.gamePly - pos.lastIrreversible[pos.gamePly], 96);
  play(7, 1, 6, 3);
  play(7, 8, 6, 6);
  play(6, 3, 7, 1);
  EXPECT_FALSE(fiftyMoveLimitReached()) << "99 plies";
  play(6, 6, 7, 8);
  EXPECT_TRUE(fiftyMoveLimitReached()) << "100 plies";
  // The position has also been repeated many times, but that rule is switched off, so the
  // fifty-move rule gives the reason.
  EXPECT_EQ(capturedOutput([] { EXPECT_TRUE(drawClaims()); }), "1/2-1/2 {Draw by fifty move rule}\ngame is a draw\n");

  // The fifty-move rule stays on and its limit stays reached, so the expected text also shows that
  // insufficient material is reported ahead of it.
  settings.useInsufDraw = 1;
  material.insufficientMaterial = 1;
  EXPECT_EQ(capturedOutput([] { EXPECT_TRUE(drawClaims()); }),
            "1/2-1/2 {Draw by insufficient material}\ngame is a draw\n");
  settings.useThreeFoldRep = settings.useFiftyMoveRule = settings.useInsufDraw = 0;
  material.insufficientMaterial = search.repetitionDraw = search.fiftyMoveDraw = 0;
}

}  // namespace

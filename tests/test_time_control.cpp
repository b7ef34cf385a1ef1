// Time safety: the limits a clock allows, the hard limit inside the tree (on
// a simulated clock), and the engine answering "?" and analysis input while
// it thinks.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "board/consistency.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "driver/xboard.h"
#include "driver/state.h"
#include "driver/timecontrol.h"
#include "platform/platform.h"
#include "search/clockwatch.h"
#include "search/node.h"
#include "search/think.h"
#include "search/transtable.h"
#include "tests/support/engine.h"
#include "tests/support/search_fixture.h"
#include "tests/support/transcript.h"
#include "tests/support/uci.h"

namespace {

std::string command(const char* line) {
  return capturedOutput([&] { executeLine(line); });
}

// A pretended game, with a depth limit below the default.
// The limits record of the next search as xboard's commands left the clock:
// "time", "level" and "st" in timing, the budget given.
SearchLimits limitsFromTiming(int budget) {
  SearchLimits limits;
  limits.clockMs = timing.engineClockMs;
  limits.incrementMs = timing.incrementMs;
  limits.moveTimeMs = timing.perMoveMs;
  limits.depthOnly = timing.depthOnly != 0;
  limits.budgetMs = budget;
  return limits;
}

void freshControls() {
  pretendXboardGameInForceMode();
  driver.maxDepth = 80;
}

// Every move runs to its hard limit and the GUI charges its lag on top, as
// xboard does (it was seen charging up to 100 ms a move under Xvfb): the
// clock must still never fall below zero, at any time control a GUI can set,
// and the budget the root aims at never lies beyond the hard limit.
TEST(TimeControl, EveryMoveAtItsLimitStillNeverFlags) {
  struct Case {
    const char* name;
    int64_t baseMs;
    int64_t incrementMs;
    int sessionMoves;  // moves per session, 0 for the whole game
    int64_t perMoveMs; // "st", -1 for none
    int64_t lagMs;     // what the GUI adds to every move
    int moves;
    bool movesToGo = false;  // the GUI counts the moves to the control (UCI), with a 10 ms overhead
  };
  const Case cases[] = {
      {"1 min + 1 s", 60000, 1000, 0, -1, 5, 200},
      {"1 min + 1 s, slow GUI", 60000, 1000, 0, -1, 100, 200},
      {"15 s sudden death", 15000, 0, 0, -1, 5, 100},
      {"15 s sudden death, slow GUI", 15000, 0, 0, -1, 70, 80},
      {"5 s sudden death", 5000, 0, 0, -1, 5, 80},
      {"5 s sudden death, slow GUI", 5000, 0, 0, -1, 40, 60},
      {"0:20 + 0.2 s", 20000, 200, 0, -1, 5, 200},
      {"40 moves in 5 min", 300000, 0, 40, -1, 5, 200},
      {"40 moves in 2 min, slow GUI", 120000, 0, 40, -1, 100, 200},
      {"1 move per 10 s", 10000, 0, 1, -1, 5, 50},
      {"100 ms left, + 0.1 s", 100, 100, 0, -1, 5, 200},
      {"100 ms sudden death", 100, 0, 0, -1, 2, 20},
      {"st 1", -1, 0, 0, 1000, 5, 50},
      {"st 1 with its clock, slow GUI", 1000, 0, 0, 1000, 100, 50},
      {"UCI 10 s + 0.1 s", 10000, 100, 0, -1, 5, 200, true},
      {"UCI 1 s + 0.01 s", 1000, 10, 0, -1, 5, 200, true},
      {"UCI 40 moves in 1 min", 60000, 0, 40, -1, 5, 200, true},
      {"UCI 1 move per 2 s, slow GUI", 2000, 0, 1, -1, 60, 50, true},
  };
  for (const Case& c : cases) {
    freshControls();
    timing.incrementMs = c.incrementMs;
    timing.sessionMoves = c.sessionMoves;
    timing.perMoveMs = c.perMoveMs;
    if (c.movesToGo) {
      timing.sessionMoves = 0;
      timing.moveOverheadMs = 10;
    }
    int64_t clock = c.baseMs;
    for (int move = 0; move < c.moves; ++move) {
      if (c.perMoveMs >= 0) clock = c.baseMs;  // each move has its own clock
      if (c.baseMs >= 0) noteClock(clock / 10 * 10);  // "time" is in centiseconds
      SearchLimits limits = limitsFromTiming(c.perMoveMs >= 0 ? static_cast<int>(c.perMoveMs)
                                                              : clockTimeBudget(static_cast<int>(clock / 10), c.incrementMs, 0, 0));
      if (c.movesToGo) limits.movesToGo = c.sessionMoves > 0 ? c.sessionMoves - move % c.sessionMoves : 0;
      setMoveTimeLimits(limits, 2 * move);
      const int64_t hardTimeLimit = limits.hardLimitMs;
      ASSERT_GE(hardTimeLimit, 0) << c.name << " move " << move;
      ASSERT_LE(limits.budgetCapMs, hardTimeLimit) << c.name << " move " << move;
      noteMoveTime(hardTimeLimit);
      const int64_t charged = hardTimeLimit + c.lagMs;
      if (c.perMoveMs >= 0 && move > 0) {
        // The first move cannot know the lag yet.
        ASSERT_LE(charged, c.perMoveMs) << c.name << " move " << move;
      }
      if (c.baseMs < 0) continue;
      clock -= charged;
      ASSERT_GE(clock, 0) << c.name << ": flagged at move " << move;
      clock += c.incrementMs;
      if (c.sessionMoves > 0 && (move + 1) % c.sessionMoves == 0) clock += c.baseMs;
    }
  }
  timing.observedLagMs = 0;
  timing.moveOverheadMs = 0;
}

// What the clock charged before the search began comes off that move's limit
// once: the new game's set-up while "go" waited, and the user's overhead on
// every move.
TEST(TimeControl, ReservesComeOffTheHardLimit) {
  struct Case {
    const char* name;
    int64_t perMoveMs, clockMs, debtMs, overheadMs;
  };
  const Case cases[] = {
      {"st 1, set-up debt", 1000, -1, 400, 0},
      {"clock 10 s, set-up debt", -1, 10000, 300, 0},
      {"st 1, overhead", 1000, -1, 0, 50},
      {"clock 10 s, overhead", -1, 10000, 0, 50},
  };
  for (const Case& c : cases) {
    freshControls();
    timing.perMoveMs = c.perMoveMs;
    if (c.clockMs >= 0) noteClock(c.clockMs);
    SearchLimits limits = limitsFromTiming(0);
    setMoveTimeLimits(limits, 0);
    const int64_t plain = limits.hardLimitMs;
    timing.setUpDebtMs = c.debtMs;
    timing.moveOverheadMs = c.overheadMs;
    setMoveTimeLimits(limits, 0);
    if (c.debtMs > 0) {
      EXPECT_EQ(limits.hardLimitMs, plain - c.debtMs) << c.name;
    } else {
      EXPECT_LT(limits.hardLimitMs, plain) << c.name;
    }
    EXPECT_EQ(timing.setUpDebtMs, 0) << c.name << ": the debt is paid once";
    setMoveTimeLimits(limits, 0);
    if (c.overheadMs == 0) {
      EXPECT_EQ(limits.hardLimitMs, plain) << c.name << ": the next move has its whole limit";
    }
    timing.moveOverheadMs = 0;
  }
}

TEST(TimeControl, DefaultBudgetOnlyWhenNoClockWasGiven) {
  struct Case {
    const char* commands;
    int budget;
    int64_t hard;
  };
  const Case cases[] = {
      {"", kDefaultMoveMs, kDefaultHardMs},             // GNOME Chess, a console user
      {"level 40 0 0\n", kDefaultMoveMs, kDefaultHardMs},  // Knights: a level without a clock
      {"st 0\n", 0, 0},                                    // explicit zeros move at once
      {"time 0\n", 0, 0},
      {"sd 3\n", 33554432, kNoTimeLimit},                  // a depth limit alone
      {"st 3\n", 3000, 3000 - lagReserve(3000)},
      {"st 3\ntime 100\n", 3000, 1000 - lagReserve(1000)}, // the clock may only shorten "st"
      {"st 3\ntime 100000\n", 3000, 3000 - lagReserve(3000)},
      {"st 0.3\n", 300, 300 - lagReserve(300)},  // a fraction of a second is no zero
      {"st 2.5\n", 2500, 2500 - lagReserve(2500)},
  };
  for (const Case& c : cases) {
    freshControls();
    std::string lines = c.commands;
    for (size_t start = 0; start < lines.size();) {
      const size_t end = lines.find('\n', start);
      command(lines.substr(start, end + 1 - start).c_str());
      start = end + 1;
    }
    SearchLimits limits = limitsFromTiming(driver.timeBudget);
    setMoveTimeLimits(limits, 0);
    EXPECT_EQ(limits.budgetMs, c.budget) << c.commands;
    EXPECT_EQ(limits.hardLimitMs, c.hard) << c.commands;
  }
  freshControls();
  command("st 3\n");
  command("new\n");
  EXPECT_EQ(timing.perMoveMs, -1) << "\"new\" forgets the time control";
}

// The deepest iteration whose first move printed its thinking line.
int deepestLine(const std::string& output) {
  static const std::regex line(R"((^|\n) ?(\d+) (-?\d+) )");
  int deepest = 0;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    deepest = std::max(deepest, std::stoi((*it)[2]));
  return deepest;
}

bool allValuesSane(const std::string& output) {
  static const std::regex line(R"((^|\n) ?\d+ (-?\d+) )");
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    if (std::abs(std::stoi((*it)[2])) >= 10000) return false;
  return true;
}

// One simulated millisecond per look at the clock (a thousand nodes), in
// positions where the first root move of the next iteration starts within
// the budget and would run far beyond the clock (the first rows are the
// opening where a 1.6 s budget once took 30 s). The search must stop at the
// hard limit with a move of a completed search, leaving everything as it
// found it.
TEST(TimeControl, HardLimitStopsTheTreeWithACompletedMove) {
  constexpr const char* kOpening = "rnbqkb1r/ppp1pppp/5n2/3p4/8/5NP1/PPPPPPBP/RNBQK2R b KQkq - 3 3";
  constexpr const char* kItalian = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  constexpr const char* kKiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  constexpr const char* kEndgame = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
  struct Case {
    const char* fen;
    int64_t clockMs;   // -1: no clock
    int64_t incrementMs;
    int sessionMoves;
    int64_t perMoveMs; // "st", -1 for none
  };
  const Case cases[] = {
      {kOpening, 17000, 1000, 0, -1},
      {kOpening, 22000, 1000, 0, -1},
      {kOpening, 25000, 1000, 0, -1},
      {kItalian, -1, 0, 0, 1500},
      {kKiwipete, -1, 0, 0, 2000},
      {kEndgame, 1500, 0, 0, 1000},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUpSearch(c.fen));
    game.postMode = 1;
    freshControls();
    timing.engineClockMs = c.clockMs;
    timing.incrementMs = c.incrementMs;
    timing.sessionMoves = c.sessionMoves;
    timing.perMoveMs = c.perMoveMs;
    SearchLimits limits = limitsFromTiming(c.perMoveMs >= 0 ? static_cast<int>(c.perMoveMs)
                                                            : clockTimeBudget(static_cast<int>(c.clockMs / 10), c.incrementMs, 0, 0));
    setMoveTimeLimits(limits, pos.gamePly);
    limits.iterationLimit = 80;
    const int64_t hard = limits.hardLimitMs;
    const uint16_t liveLists = lists.allocatedMoveLists, lines = search.allocatedPathMoves;
    const uint16_t ply = pos.gamePly;
    const uint64_t key = pos.hashKey[ply];

    simulatedClockStep = 1;
    simulatedClockNow = 0;
    const ThinkResult interrupted = runThinkWith(limits);
    const int64_t elapsed = simulatedClockNow;
    simulatedClockStep = 0;
    const std::string row = std::string(c.fen) + " clock " + std::to_string(c.clockMs) + " st " +
                            std::to_string(c.perMoveMs);

    EXPECT_EQ(search.searchInterrupted, 1) << row;
    if (c.perMoveMs < 0) {
      EXPECT_LT(searchDeadline(), search.hardDeadline) << row << ": the budget ends first";
    }
    EXPECT_LE(elapsed, hard + 10) << row;  // the crossing look and a few at the root
    EXPECT_TRUE(allValuesSane(interrupted.output)) << row << "\n" << interrupted.output;
    EXPECT_LT(std::abs(interrupted.score), 10000) << row;
    EXPECT_EQ(positionProblems(), "") << row;
    EXPECT_EQ(pos.gamePly, ply) << row;
    EXPECT_EQ(pos.hashKey[ply], key) << row;
    EXPECT_EQ(lists.allocatedMoveLists, liveLists) << row;
    EXPECT_EQ(search.allocatedPathMoves, lines) << row;
    TtHit hit;
    ASSERT_TRUE(ttProbe(key, hit)) << row;
    EXPECT_TRUE(sameMove(hit.move, interrupted.move)) << row << ": the table keeps the move played";

    // The same iterations, run to completion without a clock: the move is
    // that of the last iteration whose first move finished, or of the one
    // before when a later root move had already taken the lead.
    const int depth = deepestLine(interrupted.output);
    ASSERT_GE(depth, 1) << row;
    bool legal = false;
    for (const Move& m : legalMoves()) legal = legal || sameMove(m, interrupted.move);
    EXPECT_TRUE(legal) << row;
    ASSERT_TRUE(setUpSearch(c.fen));
    const ThinkResult complete = runThink(depth);
    ASSERT_TRUE(setUpSearch(c.fen));
    const ThinkResult before = runThink(depth > 1 ? depth - 1 : 1);
    EXPECT_TRUE(sameMove(interrupted.move, complete.move) || sameMove(interrupted.move, before.move))
        << row << " depth " << depth;
  }
  game.postMode = 0;
}

long long msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// "?" while thinking moves at once and play goes on; "?" when the engine
// is not thinking is ignored (it once put the engine in force mode, so the
// opponent's next move got no reply).
TEST(TimeControlTranscript, MoveNowWhileThinkingThenPlayGoesOn) {
  EngineSession s;
  ASSERT_TRUE(startEngine(s, EngineOptions{{}, false, "", 60000}));
  const long long allowance = scaledMs(2000);
  // "post": the thinking lines tell when the search runs (a "?" before it
  // starts would be an idle one).
  sendText(s, "xboard\nprotover 2\nnew\npost\nst 30\ne2e4\n");
  ASSERT_TRUE(waitFor(s, "\n 3 ")) << s.output;
  auto asked = std::chrono::steady_clock::now();
  sendText(s, "?\n");
  ASSERT_TRUE(waitFor(s, "move ")) << s.output;
  EXPECT_LT(msSince(asked), allowance) << "\"?\" must stop a 30 s search";
  sendText(s, "?\nd2d4\n");  // the first "?" comes when the engine waits: ignored
  ASSERT_TRUE(waitFor(s, "\n 3 ")) << s.output;
  asked = std::chrono::steady_clock::now();
  sendText(s, "?\n");
  ASSERT_TRUE(waitFor(s, "move ")) << "no reply after an idle \"?\"\n" << s.output;
  EXPECT_LT(msSince(asked), allowance);
  sendText(s, "quit\n");
  const TranscriptResult r = finishEngine(s);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output.find("Illegal"), std::string::npos) << r.output;
}

// A line that ends the engine's turn stops the search at once, and no move
// follows it: xboard sends them at the end of a game, or when the user takes
// the engine's turn away, and a late move is an illegal one by then.
TEST(TimeControlTranscript, LinesThatEndTheTurnStopTheSearchWithoutAMove) {
  const char* const lines[] = {"quit\n", "force\n", "result 1-0 {White mates}\n", "new\n"};
  const long long allowance = scaledMs(3000);
  for (const char* line : lines) {
    EngineSession s;
    ASSERT_TRUE(startEngine(s, EngineOptions{{}, false, "", 60000}));
    sendText(s, "xboard\nprotover 2\nnew\npost\nst 30\ne2e4\n");
    ASSERT_TRUE(waitFor(s, "\n 3 ")) << line << s.output;
    const auto asked = std::chrono::steady_clock::now();
    sendText(s, line);
    if (std::string(line) != "quit\n") {
      sendText(s, "ping 5\n");
      ASSERT_TRUE(waitFor(s, "pong 5\n")) << line << s.output;
      sendText(s, "quit\n");
    }
    const TranscriptResult r = finishEngine(s, false);
    EXPECT_LT(msSince(asked), allowance) << line;
    EXPECT_EQ(r.exitStatus, 0) << line;
    EXPECT_EQ(r.output.find("move "), std::string::npos) << line << r.output;
  }
}

// Analysis answers a line at once; "." status requests are swallowed.
TEST(TimeControlTranscript, AnalysisAnswersALineAtOnce) {
  EngineSession s;
  const long long allowance = scaledMs(500);
  ASSERT_TRUE(startEngine(s, EngineOptions{{}, false, "", 60000}));
  sendText(s, "xboard\nprotover 2\nnew\npost\nanalyze\n");
  ASSERT_TRUE(waitFor(s, "\n 3 ")) << s.output;
  sendText(s, ".\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto asked = std::chrono::steady_clock::now();
  sendText(s, "ping 7\n");
  ASSERT_TRUE(waitFor(s, "pong 7\n")) << s.output;
  EXPECT_LT(msSince(asked), allowance) << "the analysis must stop for a waiting line";
  sendText(s, "exit\nquit\n");
  const TranscriptResult r = finishEngine(s);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
}

}  // namespace

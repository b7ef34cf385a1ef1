// Levels below full strength: the choice among the scored lines, the
// level's search, the options and the settings key that set a level, and
// the built engine at a level: legal moves, mates taken, a wait that a
// "stop", "?" or "isready" does not sit through.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "board/position.h"
#include "config/settings.h"
#include "driver/game.h"
#include "driver/options.h"
#include "driver/strength.h"
#include "tests/support/search_fixture.h"
#include "tests/support/transcript.h"
#include "tests/support/uci.h"

namespace {

constexpr long long kLateMs = 250;  // the sanitizer build on a busy machine answers later

SearchResult resultWithLines(std::initializer_list<int> scored, std::initializer_list<int> unscored = {}) {
  static SearchResult r;
  r = SearchResult{};
  for (int s : scored) {
    RootMoveResult& m = r.root[r.rootCount++];
    m.move.from = static_cast<Square>(r.rootCount);
    m.score = static_cast<int16_t>(s);
    m.scored = true;
  }
  r.lineCount = r.rootCount;
  for (int s : unscored) {
    RootMoveResult& m = r.root[r.rootCount++];
    m.move.from = static_cast<Square>(r.rootCount);
    m.score = static_cast<int16_t>(s);
  }
  r.move = r.root[0].move;
  return r;
}

struct ChoiceCase {
  const char* what;
  SearchResult result;
  int margin;
  int lowestChosen;  // every draw chooses a line scored this or better
};

TEST(StrengthChoice, StaysAmongTheScoredLinesWithinTheMargin) {
  const ChoiceCase cases[] = {
      {"no line scored", resultWithLines({}, {50, 40}), 300, 0},
      {"one line", resultWithLines({20}, {900}), 300, 20},
      {"margin 0", resultWithLines({20, 19, 18}), 0, 20},
      {"the unscored moves, however high their stale scores", resultWithLines({30, 10, 0}, {5000, 4000}), 100, 0},
      {"a queen down is outside the margin", resultWithLines({40, -860, -870, -900}), 300, 40},
      {"a mate found is played", resultWithLines({9995, 9990, 9980}), 300, 9995},
      {"the lines within the margin", resultWithLines({100, 60, 40, -50}), 60, 40},
  };
  for (const ChoiceCase& c : cases) {
    const int count = c.result.lineCount;
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
      uint64_t random = seed * 0x9E3779B97F4A7C15ULL;
      const int k = chooseLine(c.result, c.margin, random);
      ASSERT_GE(k, 0) << c.what;
      ASSERT_LT(k, count > 0 ? count : 1) << c.what << ": line " << k << " of " << count;
      if (count > 0) {
        ASSERT_GE(c.result.root[k].score, c.lowestChosen) << c.what << ": line " << k;
      }
    }
  }
}

TEST(StrengthLevels, WeakerLevelsSearchLessAndChooseMoreWidely) {
  for (int elo = kWeakestElo; elo + 50 <= kFullStrengthElo; elo += 50) {
    const StrengthLevel weaker = levelFor(elo), stronger = levelFor(elo + 50);
    EXPECT_LE(weaker.nodes, stronger.nodes) << elo;
    EXPECT_LE(weaker.depthTenths, stronger.depthTenths) << elo;
    EXPECT_GE(weaker.marginCp, stronger.marginCp) << elo;
    EXPECT_GE(weaker.lines, 2) << elo;
    EXPECT_LT(weaker.marginCp, 900) << elo << ": a level must never give a queen away by its margin";
  }
}

// The level's limits on a search as the driver makes them, the search run
// in this process: the weaker level reads fewer nodes in every position.
// The levels are rows of whole plies, so that no draw decides a ply.
TEST(StrengthLevels, LowerLevelsSearchFewerNodes) {
  const char* const fens[] = {
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
      "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
      "8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 b - - 0 1",
  };
  const int levels[] = {kWeakestElo, 1400, 1600};
  for (const char* fen : fens) {
    uint64_t previous = 0;
    for (int elo : levels) {
      ASSERT_TRUE(setUpSearch(fen, 18)) << fen;
      limitElo = elo;
      SearchLimits limits{};
      limits.iterationLimit = 96;
      limits.budgetMs = kNoClock;
      limits.depthOnly = true;
      limitSearchForLevel(limits);
      runThinkWith(limits);
      const uint64_t nodes = engineResult().nodes;
      EXPECT_GT(nodes, previous) << fen << " at " << elo;
      // Up to 1400 the plies end the search, with its lines; 1600 ends by its nodes.
      if (elo <= 1400) {
        EXPECT_GE(engineResult().lineCount, 2) << fen << " at " << elo << ": the level's lines";
      }
      previous = nodes;
    }
  }
  limitElo = 0;
  SearchLimits untouched{};
  untouched.iterationLimit = 96;
  limitSearchForLevel(untouched);
  EXPECT_EQ(untouched.nodes, 0u);
  EXPECT_EQ(untouched.iterationLimit, 96);
  EXPECT_EQ(untouched.lines, 1);
}

// --- The options and the key -------------------------------------------------------

std::string loadText(const std::string& text) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("morvane-strength-" + std::to_string(getpid()) + ".ini")).string();
  {
    std::ofstream file(path, std::ios::binary);
    file << text;
  }
  testing::internal::CaptureStdout();
  loadSettings(path.c_str());
  std::string out = testing::internal::GetCapturedStdout();
  std::filesystem::remove(path);
  const std::string head = "\n" + path + " found. Loading values....   \n\n", tail = "\ndone. \n\n";
  if (out.size() < head.size() + tail.size()) return "(no load: " + out + ")";
  return out.substr(head.size(), out.size() - head.size() - tail.size());
}

struct KeyCase {
  const char* file;
  const char* echo;
  int level;
  bool limited;
};

TEST(StrengthOptions, LimitEloKeyEchoesTheLevelItSets) {
  const KeyCase cases[] = {
      {"*limit_elo 1200", "\n[morvane] limit elo    = 1200\n", 1200, true},
      {"*limit_elo 0", "", 0, false},
      {"*limit_elo 100", "\n[morvane] limit elo    = 600\n", kWeakestElo, true},
      {"*limit_elo 99999", "\n[morvane] limit elo    = 1750 (full strength)\n", kFullStrengthElo, false},
      {"*limit_elo -5", "\n[morvane] limit elo    = 600\n", kWeakestElo, true},
  };
  for (const KeyCase& c : cases) {
    forgetUserOptions();
    resetStrength();
    EXPECT_EQ(loadText(c.file), c.echo) << c.file;
    EXPECT_EQ(limitElo, c.level) << c.file;
    EXPECT_EQ(strengthLimited(), c.limited) << c.file;
  }
  forgetUserOptions();
  resetStrength();
}

struct UciCase {
  const char* what;
  std::vector<std::pair<const char*, int>> options;  // in the order set
  int level;
};

TEST(StrengthOptions, UciPairSetsTheLevelInEitherOrderAndHoldsOverTheFile) {
  const UciCase cases[] = {
      {"the default Elo", {{"UCI_LimitStrength", 1}}, kDefaultLimitElo},
      {"Elo first", {{"UCI_Elo", 900}, {"UCI_LimitStrength", 1}}, 900},
      {"Elo after", {{"UCI_LimitStrength", 1}, {"UCI_Elo", 1600}}, 1600},
      {"Elo alone leaves full strength", {{"UCI_Elo", 900}}, 0},
      {"switched off again", {{"UCI_Elo", 900}, {"UCI_LimitStrength", 1}, {"UCI_LimitStrength", 0}}, 0},
      {"Skill Level alone", {{"Skill Level", 0}}, kWeakestElo},
      {"Skill Level 10", {{"Skill Level", 10}}, (kWeakestElo + kFullStrengthElo) / 2},
      {"Skill Level 20 is full strength", {{"Skill Level", 5}, {"Skill Level", 20}}, 0},
      {"UCI_Elo over Skill Level", {{"Skill Level", 0}, {"UCI_LimitStrength", 1}, {"UCI_Elo", 1500}}, 1500},
      {"Skill Level again without the limit",
       {{"Skill Level", 0}, {"UCI_LimitStrength", 1}, {"UCI_LimitStrength", 0}},
       kWeakestElo},
  };
  for (const UciCase& c : cases) {
    forgetUserOptions();
    resetStrength();
    for (const auto& [name, value] : c.options) {
      const OptionRow* row = uciOptionNamed(name);
      ASSERT_NE(row, nullptr) << name;
      setOptionByUser(*row, value);
    }
    EXPECT_EQ(limitElo, c.level) << c.what;
    // A settings file read at the next game passes over the user's word.
    loadText("*limit_elo 700");
    EXPECT_EQ(limitElo, c.level) << c.what << ", after the file";
  }
  forgetUserOptions();
  resetStrength();
}

// --- The built engine -----------------------------------------------------------------

std::string levelCommands(int elo) {
  return "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " + std::to_string(elo) + "\n";
}

TEST(StrengthEngine, UciListsTheOptions) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const std::string shown = s.output;
  EXPECT_NE(shown.find("option name UCI_LimitStrength type check default false\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("option name UCI_Elo type spin default 1350 min 600 max 1750\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("option name Skill Level type spin default 20 min 0 max 20\n"), std::string::npos) << shown;
  finishUci(s, "options");
}

struct PositionCase {
  const char* fen;
  const char* mate;  // the mating move, which every level plays; nullptr: none
};

// A level always answers with a legal move, and its expected reply is legal
// after it; a mate in one is never passed over.
TEST(StrengthEngine, EveryLevelPlaysLegalMovesAndTakesAMate) {
  const PositionCase positions[] = {
      {"rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", nullptr},
      {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", nullptr},                       // one legal move
      {"8/P6k/8/8/8/8/6K1/8 w - - 0 1", nullptr},                         // a promotion
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7"},
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8"},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", nullptr},
  };
  for (int elo : {kWeakestElo, 1000, 1400}) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    sendText(s, levelCommands(elo));
    for (const PositionCase& p : positions) {
      const UciSearch r = uciSearch(s, std::string("position fen ") + p.fen + "\ngo movetime 200\n");
      ASSERT_TRUE(r.done) << elo << " " << p.fen;
      const std::vector<std::string> legal = legalMovesAfter(p.fen, "");
      EXPECT_TRUE(listHas(legal, r.bestmove)) << elo << " " << p.fen << ": " << r.bestmove;
      if (p.mate != nullptr) {
        EXPECT_EQ(r.bestmove, p.mate) << elo << " " << p.fen;
      }
      const std::string& last = r.lines.back();
      const size_t at = last.find(" ponder ");
      if (at != std::string::npos) {
        EXPECT_TRUE(listHas(legalMovesAfter(p.fen, r.bestmove), last.substr(at + 8))) << elo << " " << last;
      }
    }
    finishUci(s, "level " + std::to_string(elo));
  }
}

// A level thinks for a while but not through the clock; "isready" is
// answered during the wait, and "stop" ends it at once.
TEST(StrengthEngine, WaitIsHumanAndStopEndsItAtOnce) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  sendText(s, levelCommands(1000));
  const std::string position = "position startpos moves e2e4 e7e5\n";

  UciSearch r = uciSearch(s, position + "go movetime 10000\n");
  ASSERT_TRUE(r.done);
  EXPECT_GE(r.ms, kLongestThinkMs - 100) << "a level's move came back at once";
  EXPECT_LE(r.ms, kLongestThinkMs + kLateMs) << "a level used more than its wait";

  long long start = monotonicMs();
  sendText(s, position + "go movetime 10000\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long long askedMs = monotonicMs();
  sendText(s, "isready\n");
  ASSERT_TRUE(waitFor(s, "readyok\n"));
  EXPECT_LE(monotonicMs() - askedMs, kLateMs) << "isready waited for the move";
  const long long stopMs = monotonicMs();
  sendText(s, "stop\n");
  r = awaitBestmove(s, start);
  ASSERT_TRUE(r.done);
  EXPECT_LE(monotonicMs() - stopMs, kLateMs) << "stop waited for the level's time";
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, "e2e4 e7e5"), r.bestmove)) << r.bestmove;

  // A short clock: the wait is a fraction of the move's budget.
  r = uciSearch(s, position + "go wtime 2000 btime 2000\n");
  ASSERT_TRUE(r.done);
  EXPECT_LE(r.ms, 400) << "a level spent too much of a short clock";
  finishUci(s, "wait");
}

// Under xboard the key sets the level: the echo in the console, legal moves,
// and "?" ends the wait at once.
TEST(StrengthEngine, XboardLevelFromTheSettingsFile) {
  EngineOptions options;
  options.withSettings = true;
  options.settings = "*limit_elo 900\n*use_coordinates 1\n";
  EngineSession s;
  ASSERT_TRUE(startEngine(s, options));
  sendText(s, "xboard\nprotover 2\nnew\nlevel 0 10 0\ne2e4\n");
  ASSERT_TRUE(waitFor(s, "\nmove "));
  ASSERT_TRUE(waitFor(s, "\n"));
  const std::string out = s.output;
  EXPECT_NE(out.find("\n[morvane] limit elo    = 900\n"), std::string::npos) << out;
  const size_t at = out.rfind("\nmove ") + 6;
  const std::string move = out.substr(at, out.find('\n', at) - at);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, "e2e4"), move)) << move;

  sendText(s, "d2d4\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const long long nowMs = monotonicMs();
  sendText(s, "?\n");
  ASSERT_TRUE(waitFor(s, "\nmove "));
  EXPECT_LE(monotonicMs() - nowMs, kLateMs) << "? waited for the level's time";
  sendText(s, "quit\n");
  const TranscriptResult end = finishEngine(s);
  EXPECT_EQ(end.exitStatus, 0);
}

}  // namespace

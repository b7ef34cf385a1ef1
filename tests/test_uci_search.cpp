// The UCI front end's searches as a GUI sees them: the limits of "go" (depth,
// nodes, move time, clocks, infinite until "stop"), measured on the built
// engine; fixed-depth results against the xboard front end's; and what one
// position, search or game may leave behind for the next in one process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/transcript.h"
#include "tests/support/uci.h"

namespace {

// How late a timed answer may come: 200 ms with a Release build on a quiet
// machine, scaled by the engine's measured speed (the sanitizer builds on
// two busy cores answer many times later than the engine means to).
long long lateMs() { return scaledMs(200); }

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int deepestDepth(const UciSearch& r) {
  int depth = 0;
  for (const std::string& l : r.lines) {
    int d = 0;
    if (sscanf(l.c_str(), "info depth %d", &d) == 1 && d > depth) depth = d;
  }
  return depth;
}

const char* const kMiddlegame = "e2e4 e7e5 g1f3 b8c6";

TEST(UciSearch, DepthEndsTheSearchAtThatIteration) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  for (int depth = 1; depth <= 5; ++depth) {
    const UciSearch r = uciSearch(s, "ucinewgame\nposition startpos moves " + std::string(kMiddlegame) +
                                         "\ngo depth " + std::to_string(depth) + "\n");
    ASSERT_TRUE(r.done) << depth;
    EXPECT_EQ(lastIteration(r).depth, depth) << shownLines(r.lines);
    EXPECT_EQ(deepestDepth(r), depth) << shownLines(r.lines);
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, kMiddlegame), r.bestmove)) << r.bestmove;
  }
  finishUci(s, "depth");
}

// The node count is looked at every 1024 nodes.
TEST(UciSearch, NodesBoundTheSearch) {
  int depthOf[3] = {};
  const uint64_t limits[3] = {300, 3000, 30000};
  for (int i = 0; i < 3; ++i) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const UciSearch r = uciSearch(s, "position startpos moves " + std::string(kMiddlegame) + "\ngo nodes " +
                                         std::to_string(limits[i]) + "\n");
    ASSERT_TRUE(r.done) << limits[i];
    for (const std::string& l : r.lines) {
      unsigned long long nodes = 0;
      const size_t at = l.find(" nodes ");
      if (l.rfind("info depth ", 0) == 0 && at != std::string::npos &&
          sscanf(l.c_str() + at, " nodes %llu", &nodes) == 1) {
        EXPECT_LE(nodes, limits[i] + 1024) << l;
      }
    }
    depthOf[i] = deepestDepth(r);
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, kMiddlegame), r.bestmove)) << r.bestmove;
    finishUci(s, "nodes " + std::to_string(limits[i]));
  }
  EXPECT_GT(depthOf[0], 0);
  EXPECT_LT(depthOf[0], depthOf[2]) << "more nodes, deeper search";
}

TEST(UciSearch, MoveTimeIsUsedAndNotOverrun) {
  for (int ms : {100, 400, 1000}) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const UciSearch r = uciSearch(s, "position startpos moves " + std::string(kMiddlegame) + "\ngo movetime " +
                                         std::to_string(ms) + "\n");
    ASSERT_TRUE(r.done) << ms;
    printf("movetime %d: bestmove after %lld ms\n", ms, r.ms);
    EXPECT_GE(r.ms, ms * 4 / 10) << "movetime " << ms;
    EXPECT_LE(r.ms, ms + lateMs()) << "movetime " << ms;
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, kMiddlegame), r.bestmove)) << r.bestmove;
    finishUci(s, "movetime " + std::to_string(ms));
  }
}

// The side to move's clock decides; the move comes before that clock runs out
// (an increment is only paid after the move), and a long clock is used.
TEST(UciSearch, ClocksGiveTheSideToMoveItsTime) {
  struct Row {
    const char* name;
    const char* moves;
    const char* go;
    long long minMs, maxMs;
  };
  const Row rows[] = {
      {"White's long clock", "", "go wtime 60000 btime 300", 150, 6000},
      {"White's short clock", "", "go wtime 300 btime 60000", 0, 300},
      {"Black's long clock", "e2e4", "go wtime 300 btime 60000", 150, 6000},
      {"Black's short clock", "e2e4", "go wtime 60000 btime 300", 0, 300},
      {"an increment is no time before the move", "", "go wtime 500 btime 500 winc 5000 binc 5000", 0, 500},
      {"the last move before the control", "e2e4", "go wtime 1000 btime 1000 movestogo 1", 0, 1000},
      {"forty moves to the control", "", "go wtime 20000 btime 20000 movestogo 40", 20, 1500},
  };
  for (const Row& row : rows) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const UciSearch r = uciSearch(s, "position startpos moves " + std::string(row.moves) + "\n" + row.go + "\n");
    ASSERT_TRUE(r.done) << row.name;
    printf("%s: bestmove after %lld ms\n", row.name, r.ms);
    EXPECT_GE(r.ms, row.minMs) << row.name;
    EXPECT_LT(r.ms, row.maxMs) << row.name;
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, row.moves), r.bestmove)) << row.name << ": " << r.bestmove;
    finishUci(s, row.name);
  }
}

// Limits out of range or of the wrong sign still give a legal move at once.
TEST(UciSearch, LimitsOutOfRangeStillGiveAMove) {
  struct Row {
    const char* moves;
    const char* go;
  };
  const Row rows[] = {
      {"", "go wtime -5 btime 99999999999999"},
      {"e2e4", "go btime -5 wtime 99999999999999"},
      {"", "go wtime 0 btime 0"},
      {"", "go movetime -1"},
      {"", "go movetime 0"},
      {"", "go nodes -5"},
      {"", "go depth -3"},
      {"", "go depth 0"},
      {"", "go movetime 30 depth 99999999999"},
  };
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  for (const Row& row : rows) {
    const UciSearch r = uciSearch(s, "position startpos moves " + std::string(row.moves) + "\n" + row.go + "\n");
    ASSERT_TRUE(r.done) << row.go;
    EXPECT_LT(r.ms, 2000) << row.go;
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, row.moves), r.bestmove)) << row.go << ": " << r.bestmove;
    sendText(s, "isready\n");
    ASSERT_TRUE(waitFor(s, "readyok\n")) << row.go;
  }
  finishUci(s, "limits out of range");
}

// "go infinite" answers only after "stop", even with nothing left to search,
// and then at once; "isready" meanwhile is answered without ending it.
TEST(UciSearch, InfiniteSearchesUntilStopAndStopsAtOnce) {
  EngineSession s;
  EngineOptions options;
  options.timeoutMs = 60000;
  ASSERT_TRUE(startUci(s, options));
  long long slowest = 0;
  for (int round = 0; round < 25; ++round) {
    const bool mate = round % 6 == 5;  // a mate in one is found at once
    const std::string position = mate ? "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1"
                                      : "position startpos moves " + std::string(kMiddlegame);
    sendText(s, position + "\ngo infinite\n");
    ASSERT_TRUE(waitFor(s, mate ? "info depth 1 " : "info depth 3 ")) << round << unconsumed(s);
    sleepMs(mate ? 300 : round * 7 % 50);
    if (round % 4 == 1) {
      sendText(s, "isready\n");
      const size_t from = s.consumed;
      ASSERT_TRUE(waitFor(s, "readyok\n")) << round;
      EXPECT_EQ(s.output.substr(from, s.consumed - from).find("bestmove"), std::string::npos) << round;
    }
    EXPECT_EQ(unconsumed(s).find("bestmove"), std::string::npos) << "round " << round << ": before stop";
    const long long stop = monotonicMs();
    sendText(s, "stop\n");
    const UciSearch r = awaitBestmove(s, stop);
    ASSERT_TRUE(r.done) << round;
    if (r.ms > slowest) slowest = r.ms;
    if (mate) {
      EXPECT_EQ(r.bestmove, "a1a8") << round;
    } else {
      EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, kMiddlegame), r.bestmove)) << round << ": " << r.bestmove;
    }
  }
  printf("slowest answer to stop: %lld ms\n", slowest);
  EXPECT_LT(slowest, scaledMs(200));
  finishUci(s, "infinite");
}

// An analysis shows what the search found when it has found it, not only
// once the GUI stops it.
TEST(UciSearch, InfiniteAnalysisShowsTheMateBeforeStop) {
  EngineSession s;
  EngineOptions options;
  options.timeoutMs = 10000;
  ASSERT_TRUE(startUci(s, options));
  sendText(s, "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ngo infinite\n");
  const long long start = monotonicMs();
  bool shown = false;
  while (!shown && monotonicMs() - start < 2000) {
    sleepMs(50);
    sendText(s, "isready\n");
    if (!waitFor(s, "readyok\n")) break;
    for (const std::string& line : splitLines(s.output.substr(0, s.consumed)))
      shown = shown || (line.rfind("info ", 0) == 0 && line.find("score mate 1 ") != std::string::npos &&
                        line.find(" pv a1a8") != std::string::npos);
  }
  std::string infos;
  for (const std::string& line : splitLines(s.output.substr(0, s.consumed)))
    if (line.rfind("info ", 0) == 0) infos += line + "\n";
  EXPECT_TRUE(shown) << "before stop, the analysis showed only:\n" << infos;
  const UciSearch r = uciSearch(s, "stop\n");
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.bestmove, "a1a8");
  finishUci(s, "analysis of a mate");
}

TEST(UciSearch, StopAndIsReadySentWithTheGoAreSeen) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  for (const char* go : {"go infinite\nisready\nstop\n", "go depth 60\nstop\n", "go movetime 100000\nstop\n"}) {
    const UciSearch r = uciSearch(s, "position startpos moves " + std::string(kMiddlegame) + "\n" + go);
    ASSERT_TRUE(r.done) << go;
    EXPECT_LT(r.ms, scaledMs(1000)) << go;
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, kMiddlegame), r.bestmove)) << go << r.bestmove;
    if (std::string(go).find("isready") != std::string::npos) {
      EXPECT_TRUE(listHas(r.lines, "readyok")) << shownLines(r.lines);
    }
  }
  finishUci(s, "stop with the go");
}

TEST(UciSearch, IsReadyDuringATimedSearchDoesNotShortenIt) {
  const long long late = lateMs();
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const long long start = monotonicMs();
  sendText(s, "position startpos moves " + std::string(kMiddlegame) + "\ngo movetime 1200\n");
  sleepMs(150);
  const long long asked = monotonicMs();
  sendText(s, "isready\n");
  const size_t from = s.consumed;
  ASSERT_TRUE(waitFor(s, "readyok\n"));
  EXPECT_LT(monotonicMs() - asked, late) << "readyok while searching";
  EXPECT_EQ(s.output.substr(from, s.consumed - from).find("bestmove"), std::string::npos);
  const UciSearch r = awaitBestmove(s, start);
  ASSERT_TRUE(r.done);
  EXPECT_GE(r.ms, 700) << "the search went on after isready";
  EXPECT_LE(r.ms, 1200 + late);
  finishUci(s, "isready while searching");
}

// Lines a search leaves for later (blank lines, commands it does not know)
// must not keep it from reading "stop".
TEST(UciSearch, LinesWaitingDuringASearchDoNotHideStop) {
  for (int waiting : {8, 16, 40}) {
    EngineSession s;
    EngineOptions options;
    options.timeoutMs = 5000;
    ASSERT_TRUE(startUci(s, options));
    sendText(s, "position startpos moves " + std::string(kMiddlegame) + "\ngo infinite\n");
    ASSERT_TRUE(waitFor(s, "info depth 3 "));
    std::string lines;
    for (int i = 0; i < waiting; ++i) lines += i % 2 == 0 ? "\n" : "debug off\n";
    sendText(s, lines);
    sleepMs(50);
    const long long stop = monotonicMs();
    sendText(s, "stop\n");
    const UciSearch r = awaitBestmove(s, stop);
    EXPECT_TRUE(r.done) << waiting << " lines waiting: no bestmove after stop";
    EXPECT_LT(r.ms, scaledMs(1000)) << waiting << " lines waiting";
    finishUci(s, std::to_string(waiting) + " lines waiting");
  }
}

TEST(UciSearch, MoveOverheadShortensTimedSearches) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const std::string search = "position startpos moves " + std::string(kMiddlegame) + "\ngo movetime 1000\n";
  const UciSearch none = uciSearch(s, "setoption name Move Overhead value 0\n" + search);
  const UciSearch some = uciSearch(s, "setoption name Move Overhead value 700\n" + search);
  ASSERT_TRUE(none.done && some.done);
  printf("movetime 1000: %lld ms without overhead, %lld ms with 700 ms\n", none.ms, some.ms);
  EXPECT_GE(none.ms, 600);
  EXPECT_LE(some.ms, 300 + lateMs());
  EXPECT_LT(some.ms, none.ms - 300);
  finishUci(s, "move overhead");
}

// --- Against the xboard front end -------------------------------------------------

struct XboardResult {
  int score = 0;           // "best move score = -0.58": the search's value
  uint64_t nodes = 0;      // the statistics' node count of the whole search
  std::string from, to;    // the move's squares
};

// The session a GUI sends for the position: moves in force mode, a depth
// limit, go; the statistics switched on by the settings file. The move line
// is "move Nb1-c3", "move  d7-d5", "move  O-O".
XboardResult xboardSearch(const std::string& moves, int depth) {
  std::string input = "xboard\nnew\nforce\n";
  int plies = 0;
  for (size_t at = 0; at < moves.size();) {
    const size_t end = std::min(moves.find(' ', at), moves.size());
    input += moves.substr(at, end - at) + "\n";
    at = end + 1;
    ++plies;
  }
  input += "sd " + std::to_string(depth) + "\ngo\n";
  EngineOptions options;
  options.withSettings = true;
  options.settings = "*show_hash_stats 1\n";
  const TranscriptResult t = runTranscript(input, options);
  XboardResult x;
  static const std::regex nodes("^([0-9]+) nodes \\(int:");
  static const std::regex score("^best move score = ([-+]?[0-9]+)\\.([0-9]+)");
  static const std::regex square("([a-h][1-8])[-x]([a-h][1-8])");
  for (const std::string& line : splitLines(t.output)) {
    std::smatch m;
    if (std::regex_search(line, m, nodes)) x.nodes = std::stoull(m[1]);
    if (std::regex_search(line, m, score)) {
      const int whole = std::stoi(m[1]);
      const int hundredths = std::stoi(m[2]);
      x.score = whole * 100 + (line.find('-') != std::string::npos ? -hundredths : hundredths);
    }
    if (line.rfind("move ", 0) == 0) {
      const char rank = plies % 2 == 0 ? '1' : '8';
      if (std::regex_search(line, m, square)) {
        x.from = m[1];
        x.to = m[2];
      } else if (line.find("O-O-O") != std::string::npos || line.find("0-0-0") != std::string::npos) {
        x.from = std::string("e") + rank;
        x.to = std::string("c") + rank;
      } else if (line.find("O-O") != std::string::npos || line.find("0-0") != std::string::npos) {
        x.from = std::string("e") + rank;
        x.to = std::string("g") + rank;
      }
    }
  }
  return x;
}

// The same search of the same position: the whole search's node count (the
// statistics of both front ends), its value (UCI shows value * 100 / 80 in
// centipawns) and the move.
TEST(UciSearch, FixedDepthSearchesAgreeWithTheXboardFrontEnd) {
  struct Row {
    const char* name;
    const char* moves;
    int depth;
  };
  const Row rows[] = {
      {"the initial position", "", 4},
      {"Black after 1.e4", "e2e4", 4},
      {"White castles", "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", 4},
      {"Black after White castled", "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", 4},
      {"White after its own castling", "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6", 4},
      {"White with an en-passant capture", "e2e4 a7a6 e4e5 d7d5", 4},
      {"a queen's gambit", "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5", 5},
      {"a Sicilian", "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6", 4},
  };
  static const std::regex statistics("^info string ([0-9]+) nodes \\(int:");
  for (const Row& row : rows) {
    const XboardResult x = xboardSearch(row.moves, row.depth);
    ASSERT_NE(x.nodes, 0u) << row.name << ": no xboard statistics";
    ASSERT_FALSE(x.from.empty()) << row.name << ": no xboard move";
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const UciSearch r = uciSearch(s, "setoption name Show Statistics value true\nposition startpos moves " +
                                         std::string(row.moves) + "\ngo depth " + std::to_string(row.depth) + "\n");
    ASSERT_TRUE(r.done) << row.name;
    const UciScore u = lastScore(r);
    uint64_t nodes = 0;
    for (const std::string& line : r.lines) {
      std::smatch m;
      if (std::regex_search(line, m, statistics)) nodes = std::stoull(m[1]);
    }
    EXPECT_FALSE(u.mate) << row.name;
    EXPECT_EQ(u.value, x.score * 100 / 80) << row.name << ": xboard's value " << x.score << "\n" << shownLines(r.lines);
    EXPECT_EQ(nodes, x.nodes) << row.name;
    EXPECT_EQ(r.bestmove.substr(0, 4), x.from + x.to) << row.name;
    finishUci(s, row.name);
  }
}

// --- What one search leaves for the next --------------------------------------------

struct Ply {
  std::string bestmove;
  UciScore last;
};

std::vector<Ply> playGame(EngineSession& s, int plies, int depth) {
  std::vector<Ply> game;
  std::string moves;
  for (int i = 0; i < plies; ++i) {
    const UciSearch r =
        uciSearch(s, "position startpos moves " + moves + "\ngo depth " + std::to_string(depth) + "\n");
    if (!r.done) break;
    game.push_back({r.bestmove, lastIteration(r)});
    moves += (moves.empty() ? "" : " ") + r.bestmove;
  }
  return game;
}

void expectSameGame(const std::vector<Ply>& a, const std::vector<Ply>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].bestmove, b[i].bestmove) << what << ", ply " << i + 1;
    EXPECT_EQ(a[i].last.value, b[i].last.value) << what << ", ply " << i + 1;
    EXPECT_EQ(a[i].last.nodes, b[i].last.nodes) << what << ", ply " << i + 1;
  }
}

TEST(UciSearch, TwoGamesInOneProcessPlayLikeFreshProcesses) {
  EngineOptions options;
  options.timeoutMs = 60000;
  EngineSession fresh;
  ASSERT_TRUE(startUci(fresh, options));
  const std::vector<Ply> reference = playGame(fresh, 16, 3);
  finishUci(fresh, "fresh process");
  ASSERT_EQ(reference.size(), 16u);

  EngineSession s;
  ASSERT_TRUE(startUci(s, options));
  sendText(s, "ucinewgame\n");
  const std::vector<Ply> first = playGame(s, 16, 3);
  sendText(s, "ucinewgame\n");
  const std::vector<Ply> second = playGame(s, 16, 3);
  finishUci(s, "two games");
  expectSameGame(reference, first, "the first game");
  expectSameGame(reference, second, "the second game");
}

// Each position command sets up a whole position: what was searched before in
// the same game (a position of another phase, with or without queens) must
// not change the search of the next one. The first row is the control.
TEST(UciSearch, APositionCommandSetsUpThePhaseOfItsOwnPosition) {
  struct Row {
    const char* name;
    const char* before;
  };
  const Row rows[] = {
      {"after a middlegame of another opening", "position startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6"},
      {"after a pawn ending", "position fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1"},
      {"after queen against king", "position fen 8/8/8/4k3/8/8/3Q4/4K3 w - - 0 1"},
      {"after a middlegame without queens", "position fen r1b1kbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNB1KB1R w KQkq - 0 1"},
  };
  const std::string next = "position startpos moves d2d4\ngo depth 4\n";
  EngineSession fresh;
  ASSERT_TRUE(startUci(fresh));
  const UciSearch reference = uciSearch(fresh, next);
  finishUci(fresh, "fresh process");
  ASSERT_TRUE(reference.done);
  const UciScore want = lastIteration(reference);
  for (const Row& row : rows) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    ASSERT_TRUE(uciSearch(s, std::string(row.before) + "\ngo depth 3\n").done) << row.name;
    const UciSearch r = uciSearch(s, next);
    ASSERT_TRUE(r.done) << row.name;
    const UciScore got = lastIteration(r);
    EXPECT_EQ(r.bestmove, reference.bestmove) << row.name;
    EXPECT_EQ(got.value, want.value) << row.name << ":\n" << shownLines(r.lines) << "a fresh process:\n"
                                     << shownLines(reference.lines);
    EXPECT_EQ(got.nodes, want.nodes) << row.name;
    finishUci(s, row.name);
  }
}

// The lag a GUI's clock shows is measured between two moves of one game; the
// clock at the end of one game says nothing about the next one's first move.
TEST(UciSearch, ANewGameForgetsTheLastGamesClock) {
  const std::string next = "ucinewgame\nposition startpos\ngo wtime 2000 btime 2000\n";
  EngineSession fresh;
  ASSERT_TRUE(startUci(fresh));
  const UciSearch reference = uciSearch(fresh, next);
  finishUci(fresh, "fresh process");
  ASSERT_TRUE(reference.done);
  ASSERT_GE(lastIteration(reference).depth, 2) << shownLines(reference.lines);

  EngineSession s;
  ASSERT_TRUE(startUci(s));
  ASSERT_TRUE(uciSearch(s, "ucinewgame\nposition startpos\ngo wtime 8000 btime 8000\n").done);
  const UciSearch r = uciSearch(s, next);
  ASSERT_TRUE(r.done);
  EXPECT_GE(lastIteration(r).depth, 2) << "the new game's first move was not searched:\n" << shownLines(r.lines);
  finishUci(s, "a second game with a shorter clock");
}

// The same placement with the other side to move is another position: a
// search must not take the first one's table entries for its own (the
// engine says so when a table move fails its sanity check).
TEST(UciSearch, APositionsKeyTellsTheSideToMove) {
  const char* const placements[] = {
      "rnbqkbnr/ppp2ppp/8/3pp3/4P3/5N2/PPPP1PPP/RNBQKB1R",
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R",
  };
  for (const char* placement : placements) {
    const std::string black = std::string("position fen ") + placement + " b - - 0 1\ngo depth 4\n";
    EngineSession fresh;
    ASSERT_TRUE(startUci(fresh));
    const UciSearch reference = uciSearch(fresh, black);
    finishUci(fresh, "fresh process");
    ASSERT_TRUE(reference.done);

    EngineSession s;
    ASSERT_TRUE(startUci(s));
    ASSERT_TRUE(uciSearch(s, std::string("position fen ") + placement + " w - - 0 1\ngo depth 4\n").done);
    const UciSearch r = uciSearch(s, black);
    ASSERT_TRUE(r.done) << placement;
    for (const std::string& note : infoStrings(r.lines))
      EXPECT_EQ(note.find("sanity check"), std::string::npos) << placement << ": " << note;
    EXPECT_EQ(r.bestmove, reference.bestmove) << placement;
    EXPECT_EQ(lastIteration(r).value, lastIteration(reference).value) << placement;
    finishUci(s, placement);
  }
}

// White, a queen down, has only its knight's trips to hope for: with the
// game's moves the next trip repeats a position, a draw, which the engine
// takes; without the last trips in the record there is none. The record is
// over 300 plies long, pawn steps between the trips.
TEST(UciSearch, TheMovesCountForRepetitions) {
  const std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1";
  std::string game;
  for (char file = 'a'; file <= 'f'; ++file) {
    for (int step = 1; step <= 2; ++step) {
      game += std::string(" ") + file + char('1' + step) + file + char('2' + step);
      game += std::string(" ") + file + char('8' - step) + file + char('7' - step);
      for (int i = 0; i < 6; ++i) game += " g1h3 g8h6 h3g1 h6g8";
    }
  }
  game.erase(0, 1);
  const std::string lastPawnStep = game.substr(0, game.size() - 6 * 20);
  std::string failure;
  legalMovesAfter(fen, game, &failure);
  ASSERT_EQ(failure, "");
  ASSERT_GT(game.size(), 1500u);

  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const UciSearch repeated = uciSearch(s, "position fen " + fen + " moves " + game + "\ngo depth 4\n");
  ASSERT_TRUE(repeated.done);
  EXPECT_TRUE(infoStrings(repeated.lines).empty()) << shownLines(infoStrings(repeated.lines));
  EXPECT_EQ(repeated.bestmove, "g1h3") << shownLines(repeated.lines);
  const UciScore draw = lastScore(repeated);
  EXPECT_FALSE(draw.mate);
  EXPECT_EQ(draw.value, 0) << draw.line;

  const UciSearch first =
      uciSearch(s, "ucinewgame\nposition fen " + fen + " moves " + lastPawnStep + "\ngo depth 4\n");
  ASSERT_TRUE(first.done);
  EXPECT_LT(lastScore(first).value, -300) << "no repetition in the record yet:\n" << shownLines(first.lines);
  finishUci(s, "repetitions");
}

}  // namespace

namespace {

// --- Thinking on the opponent's time ------------------------------------------------

// "go ponder" searches the position after the expected reply until the GUI
// says whether the reply came: "ponderhit" makes it the engine's own search
// under the go's clock from that moment, "stop" ends it. Its move never
// goes out before one of them, even when the search ended by itself.
TEST(UciSearch, PonderWaitsForTheGuiAndKeepsTheClockFromPonderhit) {
  struct Row {
    const char* name;
    const char* position;
    const char* go;      // the engine's clock 3 s, the other's 10 min
    const char* end;     // "ponderhit" or "stop"
    long long waitMs;    // before it
    long long atMostMs;  // from it to the bestmove
  };
  const Row rows[] = {
      {"ponderhit, Black's clock of 3 s", "position startpos moves e2e4 e7e5 g1f3",
       "go ponder wtime 600000 btime 3000 winc 0 binc 0", "ponderhit", 600, 1000},
      {"ponderhit, White's clock of 3 s", "position startpos moves e2e4 e7e5",
       "go ponder wtime 3000 btime 600000", "ponderhit", 600, 1000},
      {"stop ends the ponder search", "position startpos moves d2d4 d7d5", "go ponder wtime 3000 btime 600000",
       "stop", 400, 200},
      // White mates at once: the search ends by itself and the move waits.
      {"a search that ended by itself", "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
       "go ponder wtime 3000 btime 600000", "ponderhit", 500, 200},
  };
  for (const Row& row : rows) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    sendText(s, "setoption name Ponder value true\n" + std::string(row.position) + "\n" + row.go + "\n");
    const long long start = monotonicMs();
    while (monotonicMs() - start < row.waitMs) {
      EXPECT_EQ(unconsumed(s).find("bestmove"), std::string::npos) << row.name << ": a move before " << row.end;
      sendText(s, "isready\n");
      ASSERT_TRUE(waitFor(s, "readyok")) << row.name;
    }
    EXPECT_EQ(unconsumed(s).find("bestmove"), std::string::npos) << row.name << ": a move before " << row.end;
    const long long sent = monotonicMs();
    sendText(s, std::string(row.end) + "\n");
    const UciSearch r = awaitBestmove(s, sent);
    ASSERT_TRUE(r.done) << row.name;
    EXPECT_LE(r.ms, row.atMostMs) << row.name;
    EXPECT_NE(r.bestmove, "0000") << row.name;
    finishUci(s, row.name);
  }
}

// The move comes with the reply the engine expects, legal after it.
TEST(UciSearch, BestmoveNamesALegalReplyToPonderOn) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const UciSearch r = uciSearch(s, "position startpos moves e2e4 e7e5\ngo depth 5\n");
  ASSERT_TRUE(r.done);
  const std::string last = r.lines.back();
  const size_t at = last.find(" ponder ");
  ASSERT_NE(at, std::string::npos) << last;
  const std::string reply = last.substr(at + 8);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, "e2e4 e7e5 " + r.bestmove), reply)) << last;
  finishUci(s, "ponder move");
}

}  // namespace

// What an analysis GUI reads of the built engine: several lines (MultiPV),
// the fields of the info lines, a mate search, tables beyond the listed
// sizes, lines that end where the game ends by rule, and xboard's hints.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board/makemove.h"
#include "board/position.h"
#include "tests/support/engine.h"
#include "tests/support/transcript.h"
#include "tests/support/uci.h"

namespace {

// One "info depth ... pv ..." line, read apart.
struct InfoLine {
  int depth = 0, selDepth = 0, multipv = 0, hashfull = -1;
  std::string score;  // "cp 12", "mate -3"
  bool bound = false;
  bool counted = false;  // has a node count: an iteration's line, not the short line of a late lead
  std::vector<std::string> pv;
};

bool readInfo(const std::string& line, InfoLine& info) {
  if (line.rfind("info depth ", 0) != 0 || line.find(" pv") == std::string::npos) return false;
  std::istringstream in(line);
  std::string word;
  in >> word;
  while (in >> word) {
    if (word == "depth") in >> info.depth;
    else if (word == "seldepth") in >> info.selDepth;
    else if (word == "multipv") in >> info.multipv;
    else if (word == "hashfull") in >> info.hashfull;
    else if (word == "nodes") info.counted = true;
    else if (word == "score") {
      std::string kind, value;
      in >> kind >> value;
      info.score = kind + " " + value;
    } else if (word == "lowerbound" || word == "upperbound") info.bound = true;
    else if (word == "pv") {
      while (in >> word) info.pv.push_back(word);
    }
  }
  return true;
}

// Orders scores as a GUI does: mates for the side to move above every
// centipawn value, the shorter the better; mates against it below.
int scoreRank(const std::string& score) {
  int n = 0;
  if (sscanf(score.c_str(), "mate %d", &n) == 1) return n > 0 ? 1000000 - n : -1000000 - n;
  sscanf(score.c_str(), "cp %d", &n);
  return n;
}

// The exact lines of the deepest iteration whose every line came, by number.
std::map<int, InfoLine> lastIterationLines(const UciSearch& r, int wanted) {
  std::map<int, std::map<int, InfoLine>> byDepth;
  for (const std::string& l : r.lines) {
    InfoLine info;
    if (readInfo(l, info) && !info.bound && info.counted) byDepth[info.depth][info.multipv] = info;
  }
  for (auto it = byDepth.rbegin(); it != byDepth.rend(); ++it)
    if (static_cast<int>(it->second.size()) == wanted) return it->second;
  return {};
}

// The first move of the last line 1 shown: a search stopped inside an
// iteration in which another move took the lead names that move last.
std::string lastFirstLineMove(const UciSearch& r) {
  std::string move;
  for (const std::string& l : r.lines) {
    InfoLine info;
    if (readInfo(l, info) && !info.bound && info.multipv == 1 && !info.pv.empty()) move = info.pv[0];
  }
  return move;
}

std::string joined(const std::vector<std::string>& moves, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && i < moves.size(); ++i) text += (i ? " " : "") + moves[i];
  return text;
}

// MultiPV 3 (or all legal moves when fewer): distinct first moves, best
// first, every move of every line legal where it stands, bestmove line 1's.
TEST(UciAnalysis, MultiPvGivesTheBestDistinctLinesInOrder) {
  struct Row {
    const char* name;
    const char* fen;  // nullptr: the initial position
    int depth;
    int lines;        // how many must come
  };
  const Row rows[] = {
      {"initial position", nullptr, 6, 3},
      {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 3},
      {"a mate in one among others", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 5, 3},
      {"two legal moves", "7k/8/8/8/8/8/8/K5q1 w - - 0 1", 5, 2},
  };
  for (const Row& row : rows) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const std::string position = row.fen ? std::string("position fen ") + row.fen : "position startpos";
    const std::string fen = row.fen ? row.fen : kStartFen;
    const UciSearch r = uciSearch(s, "setoption name MultiPV value 3\n" + position + "\ngo depth " +
                                         std::to_string(row.depth) + "\n");
    ASSERT_TRUE(r.done) << row.name;
    const std::map<int, InfoLine> lines = lastIterationLines(r, row.lines);
    ASSERT_EQ(static_cast<int>(lines.size()), row.lines) << row.name << "\n" << shownLines(r.lines);
    std::set<std::string> firsts;
    int previous = 0;
    for (const auto& [number, info] : lines) {
      ASSERT_FALSE(info.pv.empty()) << row.name << " line " << number;
      firsts.insert(info.pv[0]);
      if (number > 1) {
        EXPECT_LE(scoreRank(info.score), previous) << row.name << " line " << number;
      }
      previous = scoreRank(info.score);
      for (size_t i = 0; i < info.pv.size(); ++i) {
        std::string failure;
        const std::vector<std::string> legal = legalMovesAfter(fen, joined(info.pv, i), &failure);
        EXPECT_TRUE(listHas(legal, info.pv[i])) << row.name << " line " << number << " move " << i << ": "
                                                << info.pv[i] << " " << failure;
      }
    }
    EXPECT_EQ(static_cast<int>(firsts.size()), row.lines) << row.name << ": first moves repeat";
    EXPECT_EQ(r.bestmove, lines.at(1).pv[0]) << row.name;
    EXPECT_EQ(r.bestmove, lastFirstLineMove(r)) << row.name;
    finishUci(s, row.name);
  }
}

// A game that goes on from a search with a losing score lists the king's
// moves twice (the design's generator): each line still starts with a move
// of its own, and a position with one legal move gives one line.
TEST(UciAnalysis, LinesStayDistinctAfterALosingSearch) {
  struct Row {
    const char* name;
    const char* first;   // the earlier search's position
    const char* second;  // the same game, two plies on
    int lines;           // the lines the second search must give
  };
  const Row rows[] = {
      {"castling listed twice", "fen rnbqkb1r/pp1ppp1p/2p3pn/8/8/5NP1/PPPPPP1P/RNBQKB1R b KQkq - 3 4",
       "fen rnbqkb1r/pp1ppp1p/2p3pn/8/8/5NP1/PPPPPP1P/RNBQKB1R b KQkq - 3 4 moves f8g7 h2h3", 3},
      {"one legal king move",
       "fen N6b/pp2k3/7K/8/8/2N1p3/PP5q/R1B5 w - - 2 35 moves h6g6 h2g3 g6f5 g3f3 f5g5 h8f6 g5g6 f3g2",
       "fen N6b/pp2k3/7K/8/8/2N1p3/PP5q/R1B5 w - - 2 35 moves h6g6 h2g3 g6f5 g3f3 f5g5 h8f6 g5g6 f3g2 g6f5 g2f3", 1},
  };
  for (const Row& row : rows) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    ASSERT_TRUE(uciSearch(s, std::string("setoption name MultiPV value 3\nposition ") + row.first + "\ngo depth 4\n").done);
    const UciSearch r = uciSearch(s, std::string("position ") + row.second + "\ngo depth 3\n");
    ASSERT_TRUE(r.done) << row.name;
    std::map<int, std::set<std::string>> firsts;
    std::map<int, int> lines;
    for (const std::string& l : r.lines) {
      InfoLine info;
      if (!readInfo(l, info) || info.bound || !info.counted) continue;
      EXPECT_TRUE(firsts[info.depth].insert(info.pv[0]).second) << row.name << ": " << l;
      ++lines[info.depth];
    }
    ASSERT_FALSE(lines.empty()) << row.name;
    for (const auto& [depth, count] : lines) EXPECT_EQ(count, row.lines) << row.name << " depth " << depth;
    finishUci(s, row.name);
  }
}

// Several lines with four threads and through a ponder search: the same
// lines, and the move that of line 1 at ponderhit.
TEST(UciAnalysis, MultiPvWithThreadsAndPondering) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  sendText(s, "setoption name Threads value 4\nsetoption name MultiPV value 2\nsetoption name Ponder value true\n"
              "position startpos moves e2e4 e7e5 g1f3\n");
  const long long started = monotonicMs();
  sendText(s, "go ponder wtime 20000 btime 20000\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  sendText(s, "ponderhit\n");
  const UciSearch r = awaitBestmove(s, started);
  ASSERT_TRUE(r.done);
  const std::map<int, InfoLine> lines = lastIterationLines(r, 2);
  ASSERT_EQ(lines.size(), 2u) << shownLines(r.lines);
  EXPECT_NE(lines.at(1).pv[0], lines.at(2).pv[0]);
  EXPECT_EQ(r.bestmove, lastFirstLineMove(r)) << shownLines(r.lines);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, "e2e4 e7e5 g1f3"), r.bestmove));
  finishUci(s, "MultiPV with threads and pondering");
}

// Without the option and with MultiPV 1 the search is the same, node for
// node: the same lines but for the time and speed fields.
TEST(UciAnalysis, OneLineSearchesAsWithoutTheOption) {
  // One process, so that the keys (seeded at start) stay the same; the table
  // emptied between the two.
  static const std::regex clock(" nps [0-9]+| time [0-9]+");
  std::vector<std::string> seen[2];
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  for (int withOption = 0; withOption < 2; ++withOption) {
    const UciSearch r = uciSearch(s, std::string(withOption ? "setoption name Clear Hash\nsetoption name MultiPV value 1\n" : "") +
                                         "position startpos moves e2e4 e7e5\ngo depth 7\n");
    ASSERT_TRUE(r.done);
    for (const std::string& l : r.lines)
      // The lines of the search's results (progress and current-move lines
      // come by the clock, on a loaded machine more of them).
      if ((l.rfind("info depth", 0) == 0 && l.find(" pv ") != std::string::npos) || l.rfind("bestmove", 0) == 0)
        seen[withOption].push_back(std::regex_replace(l, clock, ""));
  }
  finishUci(s, "MultiPV 1");
  EXPECT_EQ(seen[0], seen[1]);
  ASSERT_FALSE(seen[0].empty());
  // The fields a GUI reads are in every iteration's line.
  InfoLine info;
  for (const std::string& l : seen[1]) {
    if (!readInfo(l, info) || info.bound) continue;
    EXPECT_EQ(info.multipv, 1) << l;
    EXPECT_GE(info.selDepth, info.depth) << l;
  }
}

// A long search shows where it stands at least once a second (the engine's
// own time field), names the root move it searches after the first second,
// and its table fills.
TEST(UciAnalysis, ProgressAndCurrentMoveWhileAnIterationRuns) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const UciSearch r = uciSearch(
      s, "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\ngo movetime 3500\n");
  ASSERT_TRUE(r.done);
  static const std::regex timed("^info depth [0-9]+ .*time ([0-9]+)");
  static const std::regex progress("^info depth [0-9]+ seldepth [0-9]+ nodes [0-9]+ nps [0-9]+ hashfull [0-9]+ time [0-9]+$");
  static const std::regex current("^info depth [0-9]+ currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber [0-9]+$");
  long long last = 0, widest = 0;
  int progressLines = 0, currentLines = 0, hashfull = 0;
  for (const std::string& l : r.lines) {
    std::smatch m;
    if (std::regex_search(l, m, timed)) {
      const long long t = std::stoll(m[1]);
      widest = std::max(widest, t - last);
      last = t;
    }
    if (std::regex_match(l, progress)) ++progressLines;
    if (std::regex_match(l, current)) ++currentLines;
    int h = 0;
    const size_t at = l.find(" hashfull ");
    if (at != std::string::npos && sscanf(l.c_str() + at, " hashfull %d", &h) == 1) hashfull = std::max(hashfull, h);
    EXPECT_EQ(uciLineFault(l), "") << l;
  }
  EXPECT_LE(widest, 1300) << shownLines(r.lines);
  EXPECT_GT(progressLines + currentLines, 0) << shownLines(r.lines);
  EXPECT_GT(hashfull, 0);
  EXPECT_LE(hashfull, 1000);
  finishUci(s, "progress");
}

// "go mate N" ends once a mate that short is proven; with none it searches
// on until "stop".
TEST(UciAnalysis, GoMateStopsAtAProvenMate) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  // Mate in two (1.Kb6 Kb8 2.Rh8), none in one.
  const char* const kMateInTwo = "position fen k7/8/2K5/8/8/8/8/7R w - - 0 1\n";
  const UciSearch found = uciSearch(s, std::string(kMateInTwo) + "go mate 2\n");
  ASSERT_TRUE(found.done);
  const UciScore score = lastScore(found);
  EXPECT_TRUE(score.mate && score.value > 0 && score.value <= 2) << shownLines(found.lines);
  const long long started = monotonicMs();
  sendText(s, std::string(kMateInTwo) + "go mate 1\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  sendText(s, "stop\n");
  const UciSearch unproven = awaitBestmove(s, started);
  ASSERT_TRUE(unproven.done);
  EXPECT_GE(unproven.ms, 700) << "no mate in one: it must wait for stop\n" << shownLines(unproven.lines);
  finishUci(s, "go mate");
}

// A reported line stops at the move after which the game is drawn by rule,
// counting on from the position's halfmove clock.
TEST(UciAnalysis, LinesEndAtTheFiftyMoveDraw) {
  const char* const kFen = "8/8/5p2/5Q2/3k4/5K2/8/r7 b - - 98 243";
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const UciSearch r = uciSearch(s, std::string("position fen ") + kFen + "\ngo depth 8\n");
  ASSERT_TRUE(r.done);
  int lines = 0;
  for (const std::string& l : r.lines) {
    InfoLine info;
    if (!readInfo(l, info)) continue;
    ++lines;
    ASSERT_TRUE(setUpFen(kFen));
    int halfmoves = 98;
    for (size_t i = 0; i < info.pv.size(); ++i) {
      EXPECT_LT(halfmoves, 100) << "the line goes on after the draw: " << l;
      const Move m = findMove(info.pv[i]);
      const bool irreversible = m.captured != 0 || (pos.board[m.from] & pawnBit);
      makeMove(m);
      halfmoves = irreversible ? 0 : halfmoves + 1;
    }
  }
  EXPECT_GT(lines, 0);
  finishUci(s, "fifty moves");
}

// Hash takes the listed sizes up to 160 MB, then the largest table that
// fits, and says what it took; clearing a large table holds nothing up.
TEST(UciAnalysis, HashBeyondTheListedSizes) {
  struct Row {
    int megabytes;
    unsigned long long entries;
  };
  const Row rows[] = {{10, 524288}, {160, 8388608}, {319, 8388608}, {320, 16777216}, {1024, 33554432}};
  for (const Row& row : rows) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const UciSearch r = uciSearch(s, "setoption name Hash value " + std::to_string(row.megabytes) +
                                         "\nposition startpos\ngo depth 3\n");
    ASSERT_TRUE(r.done);
    const std::string said = "(" + std::to_string(row.entries) + " entries)";
    bool found = false;
    for (const std::string& l : infoStrings(r.lines)) found = found || l.find(said) != std::string::npos;
    EXPECT_TRUE(found) << row.megabytes << " MB\n" << shownLines(r.lines);
    finishUci(s, std::to_string(row.megabytes) + " MB");
  }
  // A 4 GB table in use: cleared and searched again without a wait.
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  ASSERT_TRUE(uciSearch(s, "setoption name Hash value 4096\nposition startpos\ngo depth 6\n").done);
  const long long started = monotonicMs();
  const UciSearch again = uciSearch(s, "setoption name Clear Hash\nucinewgame\nposition startpos\ngo movetime 300\n");
  ASSERT_TRUE(again.done);
  EXPECT_LT(monotonicMs() - started, 1500) << shownLines(again.lines);
  finishUci(s, "4 GB");
}

// A deep "go perft" gives way to the next command (it would count for hours),
// a shallow one counts to the end.
TEST(UciAnalysis, DeepPerftStopsForTheNextCommand) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  sendText(s, "position startpos\ngo perft 4\n");
  ASSERT_TRUE(waitFor(s, "Nodes searched: 197281\n")) << unconsumed(s);
  const long long started = monotonicMs();
  sendText(s, "go perft 12\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  sendText(s, "isready\n");
  ASSERT_TRUE(waitFor(s, "info string perft stopped by the next command\n")) << unconsumed(s);
  ASSERT_TRUE(waitFor(s, "readyok\n")) << unconsumed(s);
  EXPECT_LT(monotonicMs() - started, 300 + scaledMs(2000));
  sendText(s, "quit\n");
  EXPECT_EQ(finishEngine(s).exitStatus, 0);
}

// xboard's "hint": the reply the engine's line expects after its move, a
// short search's move before any, nothing without a legal move; and the
// guess named before the lines of a ponder search.
TEST(XboardAnalysis, HintAndTheGuessOfAPonderSearch) {
  static const std::regex hint("(^|\n)Hint: ([a-h][1-8][a-h][1-8][qrbn]?)\n");
  // Before any search: the short search's move, legal at the start.
  TranscriptResult first = runTranscript("xboard\nprotover 2\nnew\nhint\nquit\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(first.output, m, hint)) << first.output.substr(0, 2000);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, ""), m[2].str())) << m[2];

  // After the engine's reply to e2e4: a move of White's, legal after both.
  TranscriptResult after = runTranscript("xboard\nprotover 2\nnew\nst 0.3\ne2e4\nhint\nquit\n");
  static const std::regex replyText("\nmove [ A-Z]*([a-h][1-8])[-x]([a-h][1-8])");
  std::smatch played;
  ASSERT_TRUE(std::regex_search(after.output, played, replyText)) << after.output.substr(0, 3000);
  const std::string moves = "e2e4 " + played[1].str() + played[2].str();
  ASSERT_TRUE(std::regex_search(after.output, m, hint)) << after.output.substr(0, 3000);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, moves), m[2].str())) << moves << ": " << m[2];

  TranscriptResult mated = runTranscript("xboard\nprotover 2\nnew\nforce\nf2f3\ne7e5\ng2g4\nd8h4\nhint\nquit\n");
  EXPECT_EQ(mated.output.find("Hint:"), std::string::npos) << mated.output;

  // Pondering with thinking output: the guess goes out before the lines of
  // the guessed position, as a move legal after the engine's.
  EngineSession s;
  EngineOptions options;
  options.withSettings = true;
  options.settings = "*use_coordinates 1\n";
  ASSERT_TRUE(startEngine(s, options));
  sendText(s, "xboard\nprotover 2\nnew\nhard\npost\nst 0.3\ne2e4\n");
  ASSERT_TRUE(waitFor(s, "\nmove ")) << unconsumed(s);
  const std::string reply = unconsumed(s).substr(0, 4);
  ASSERT_TRUE(waitFor(s, "\nHint: ")) << unconsumed(s);
  readFor(s, 200);
  const std::string rest = unconsumed(s);
  const std::string guess = rest.substr(0, rest.find('\n'));
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, "e2e4 " + reply), guess)) << reply << " then " << guess;
  sendText(s, "quit\n");
  EXPECT_EQ(finishEngine(s).exitStatus, 0);
}

}  // namespace

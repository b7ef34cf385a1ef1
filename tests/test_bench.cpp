// The engine's own bench, as OpenBench runs it ("morvane bench") and as the
// protocols' command: the same search as morvane-bench, whose node total is
// the signature in tests/bench.signature, summed up by a last line
// "<nodes> nodes <speed> nps". In a protocol it comes after a game with
// other settings (threads, table size, a played move), which the bench must
// not see, and the engine plays on after it.
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/transcript.h"
#include "tests/support/uci.h"

namespace {

std::string signature() {
  std::ifstream file(MORVANE_SOURCE_DIR "/tests/bench.signature");
  std::string nodes;
  file >> nodes;
  return nodes;
}

struct BenchRow {
  const char* name;
  std::vector<std::string> arguments;
  const char* before;        // a game up to the bench ("" for none)
  const char* beforeDone;    // what ends that game's search
  const char* summaryStart;  // what the summary line begins with, before the node count
  const char* after;         // the game after the bench, one move wanted
  const char* afterDone;     // what brings the move
  const char* moves;         // the moves the answer must be legal after
};

TEST(Bench, TheEnginesBenchEndsWithTheSignatureInOpenBenchsLine) {
  const std::string nodes = signature();
  ASSERT_TRUE(std::regex_match(nodes, std::regex("[0-9]+"))) << "tests/bench.signature: " << nodes;
  const BenchRow rows[] = {
      {"command line", {"-threads", "2", "bench"}, "", "", "", "", "", ""},
      {"uci", {},
       "uci\nsetoption name Threads value 2\nsetoption name Hash value 64\nposition startpos moves e2e4\n"
       "go depth 6\n",
       "bestmove ", "info string ", "ucinewgame\nposition startpos moves e2e4\ngo depth 4\n", "bestmove ", "e2e4"},
      {"xboard", {"-threads", "2", "-hash-82"}, "xboard\nprotover 2\nnew\npost\nsd 4\ne2e4\n", "\nmove ", "",
       "sd 3\ne2e4\n", "\nmove ", "e2e4"},
  };
  // The benches run side by side: under the sanitizers each takes a while.
  std::vector<EngineSession> sessions(std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const BenchRow& row = rows[i];
    EngineOptions options;
    options.arguments = row.arguments;
    options.timeoutMs = 240000;
    ASSERT_TRUE(startEngine(sessions[i], options)) << row.name;
    if (row.before[0] == '\0') continue;
    sendText(sessions[i], row.before);
    ASSERT_TRUE(waitFor(sessions[i], row.beforeDone) && waitFor(sessions[i], "\n")) << row.name << unconsumed(sessions[i]);
    sendText(sessions[i], "bench\n");
  }
  for (size_t i = 0; i < std::size(rows); ++i) {
    const BenchRow& row = rows[i];
    EngineSession& s = sessions[i];
    const size_t from = s.consumed;
    // Only the summary ends in "nps" (a position's line ends with its name).
    ASSERT_TRUE(waitFor(s, " nps\n")) << row.name << ": no summary\n" << unconsumed(s);
    const std::string text = s.output.substr(from > 0 ? from - 1 : 0, s.consumed - from + 1);
    const std::regex summary("\n" + std::string(row.summaryStart) + "([0-9]+) nodes ([0-9]+) nps\n$");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, summary)) << row.name << text;
    EXPECT_EQ(m[1].str(), nodes) << row.name << text;
    EXPECT_GT(std::stoll(m[2].str()), 0) << row.name;
    EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 11) << row.name << ": the positions' lines\n" << text;
    if (row.after[0] == '\0') {
      const TranscriptResult r = finishEngine(s);
      EXPECT_EQ(r.exitStatus, 0) << row.name;
      EXPECT_EQ(r.output.find("MorVane chess engine"), std::string::npos) << row.name << ": a one-shot, no banner";
      EXPECT_EQ(r.output.substr(r.output.size() - m[0].length() + 1), m[0].str().substr(1))
          << row.name << ": the summary is the last line\n" << r.output;
      continue;
    }
    sendText(s, row.after);
    ASSERT_TRUE(waitFor(s, row.afterDone)) << row.name << unconsumed(s);
    std::string move;
    std::istringstream(unconsumed(s)) >> move;
    const std::vector<std::string> legal = legalMovesAfter(kStartFen, row.moves);
    // xboard's move line is in its own notation; the coordinates are in it.
    bool legalMove = false;
    for (const std::string& l : legal)
      legalMove = legalMove || move == l || (move.size() >= 5 && move.substr(0, 2) == l.substr(0, 2) &&
                                             move.substr(3, 2) == l.substr(2, 2));
    EXPECT_TRUE(legalMove) << row.name << ": after the bench the engine played " << move << "\n" << unconsumed(s);
    sendText(s, "quit\n");
    const TranscriptResult r = finishEngine(s);
    EXPECT_EQ(r.exitStatus, 0) << row.name;
  }
}

}  // namespace

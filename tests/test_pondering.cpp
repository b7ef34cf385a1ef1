// Thinking on the opponent's time in xboard ("hard"): the built engine as a
// GUI drives it, with the clock running. The guess is the second move of the
// engine's last thinking line (coordinates, by use_coordinates).
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/transcript.h"
#include "tests/support/uci.h"

namespace {

// The engine's move and the reply expected by the last thinking line before
// it that begins with that move.
struct EngineTurn {
  std::string move;
  std::string guess;
};

bool readTurn(EngineSession& s, EngineTurn& turn) {
  const size_t from = s.consumed;
  if (!waitFor(s, "\nmove ") || !waitFor(s, "\n")) return false;
  const std::string text = s.output.substr(from, s.consumed - from);
  const size_t at = text.rfind("\nmove ");
  std::istringstream(text.substr(at + 6)) >> turn.move;
  turn.guess.clear();
  std::istringstream lines(text.substr(0, at));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int depth, score, time;
    long long nodes;
    std::string first, second;
    if (words >> depth >> score >> time >> nodes >> first >> second && first == turn.move) turn.guess = second;
  }
  return true;
}

// Thinking lines begin with a depth; "move" and the board do not.
// The depths of the thinking lines in text (they begin with a depth; "move"
// and the board do not).
std::vector<int> thinkingDepths(const std::string& text) {
  std::vector<int> depths;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int depth, score, time;
    long long nodes;
    std::string first;
    if (words >> depth >> score >> time >> nodes >> first) depths.push_back(depth);
  }
  return depths;
}

bool showsThinking(const std::string& text) { return !thinkingDepths(text).empty(); }

// The lowest depth of the thinking lines in text, 0 when there is none.
int lowestDepth(const std::string& text) {
  const std::vector<int> depths = thinkingDepths(text);
  return depths.empty() ? 0 : *std::min_element(depths.begin(), depths.end());
}

TEST(Pondering, ARightGuessIsAnsweredAtOnceAndAWrongOneSearchedAnew) {
  EngineSession s;
  EngineOptions options;
  options.withSettings = true;
  options.settings = "*use_coordinates 1\n";
  options.timeoutMs = 60000;
  ASSERT_TRUE(startEngine(s, options));
  // One minute a side: a move takes about a hundredth of the clock.
  sendText(s, "xboard\nprotover 2\nnew\nhard\npost\nlevel 0 1 0\ntime 6000\notim 6000\ne2e4\n");
  std::string game = "e2e4";
  EngineTurn turn;
  ASSERT_TRUE(readTurn(s, turn)) << unconsumed(s);
  struct Row {
    const char* name;
    bool playGuess;
  };
  const Row rows[] = {{"the guess", true}, {"another move", false}, {"the guess again", true}};
  for (const Row& row : rows) {
    game += " " + turn.move;
    ASSERT_FALSE(turn.guess.empty()) << row.name << ": no line to ponder on";
    const std::vector<std::string> legal = legalMovesAfter(kStartFen, game);
    ASSERT_TRUE(listHas(legal, turn.guess)) << row.name << ": " << turn.guess << " after " << game;
    // While the opponent thinks the engine ponders, and plays nothing.
    readFor(s, 400);
    const std::string meanwhile = unconsumed(s);
    EXPECT_EQ(meanwhile.find("\nmove "), std::string::npos) << row.name << ": a move before the opponent's";
    EXPECT_TRUE(showsThinking(meanwhile)) << row.name << ": no pondering shown\n" << meanwhile;
    std::string reply = turn.guess;
    if (!row.playGuess) reply = legal[0] == turn.guess ? legal[1] : legal[0];
    game += " " + reply;
    const long long sent = monotonicMs();
    const size_t before = s.output.size();
    sendText(s, "time 5900\notim 5800\n" + reply + "\n");
    ASSERT_TRUE(readTurn(s, turn)) << row.name << unconsumed(s);
    const long long ms = monotonicMs() - sent;
    // A right guess goes on with the ponder search, deeper than its first
    // iterations; a wrong one starts the search of the real move from the top.
    const int lowest = lowestDepth(s.output.substr(before, s.consumed - before));
    if (row.playGuess)
      EXPECT_TRUE(lowest == 0 || lowest > 1) << row.name << ": the search started again";
    else
      EXPECT_EQ(lowest, 1) << row.name;
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, game), turn.move)) << row.name << ": " << turn.move;
    // A share of the 59 s left, counted from the opponent's move: a ponder
    // search that a right guess did not turn into the engine's own would
    // never end.
    EXPECT_LT(ms, 4000) << row.name;
  }
  // "easy": no more thinking on the opponent's time after the next move.
  game += " " + turn.move;
  const std::string reply = legalMovesAfter(kStartFen, game)[0];
  sendText(s, "easy\ntime 5800\notim 5700\n" + reply + "\n");
  ASSERT_TRUE(readTurn(s, turn)) << unconsumed(s);
  readFor(s, 400);
  sendText(s, "ping 7\n");
  const size_t from = s.consumed;
  ASSERT_TRUE(waitFor(s, "pong 7\n"));
  const std::string afterEasy = s.output.substr(from, s.consumed - from);
  EXPECT_FALSE(showsThinking(afterEasy)) << afterEasy;
  TranscriptResult r = finishEngine(s);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find(kAllocationReport), std::string::npos) << "every list released";
}

// Any command ends the ponder search at once: here "force" and a take-back,
// which must find the game as the GUI has it (the guess is off the board).
TEST(Pondering, OtherCommandsStopItAndFindTheRealBoard) {
  EngineSession s;
  EngineOptions options;
  options.withSettings = true;
  options.settings = "*use_coordinates 1\n";
  ASSERT_TRUE(startEngine(s, options));
  sendText(s, "xboard\nprotover 2\nnew\nhard\npost\nlevel 0 1 0\ntime 6000\notim 6000\ne2e4\n");
  EngineTurn turn;
  ASSERT_TRUE(readTurn(s, turn)) << unconsumed(s);
  readFor(s, 300);
  const long long sent = monotonicMs();
  sendText(s, "force\nundo\nundo\nping 3\n");
  ASSERT_TRUE(waitFor(s, "pong 3\n")) << unconsumed(s);
  EXPECT_LT(monotonicMs() - sent, 500);
  // Back at the start: White's e2e4 is legal again and the engine answers it.
  sendText(s, "go\n");
  ASSERT_TRUE(readTurn(s, turn)) << unconsumed(s);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, ""), turn.move)) << turn.move;
  TranscriptResult r = finishEngine(s);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find(kAllocationReport), std::string::npos);
}

}  // namespace

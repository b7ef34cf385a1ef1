// Thinking on the opponent's time in xboard ("hard"): the built engine as a
// GUI drives it, with the clock running. The guess is the move the engine
// names ("Hint: e7e5", in coordinates) before its ponder search's lines: the
// second move of its best line, which may have changed after the last line
// it showed.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/transcript.h"
#include "tests/support/uci.h"

namespace {

// The engine's move and the reply it ponders on.
struct EngineTurn {
  std::string move;
  std::string guess;
};

// With wantGuess, the guess is read from the engine's "Hint:" line, which
// comes when its last thinking line had a reply (else it may not ponder).
bool readTurn(EngineSession& s, EngineTurn& turn, bool wantGuess = false) {
  const size_t from = s.consumed;
  if (!waitFor(s, "\nmove ") || !waitFor(s, "\n")) return false;
  const std::string text = s.output.substr(from, s.consumed - from);
  const size_t at = text.rfind("\nmove ");
  std::istringstream(text.substr(at + 6)) >> turn.move;
  turn.guess.clear();
  bool shownReply = false;
  std::istringstream lines(text.substr(0, at));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int depth, score, time;
    long long nodes;
    std::string first, second;
    if (words >> depth >> score >> time >> nodes >> first >> second && first == turn.move) shownReply = true;
  }
  if (!wantGuess || !shownReply) return true;
  const size_t hint = s.consumed;
  if (!waitFor(s, "\nHint: ") || !waitFor(s, "\n")) return false;
  const std::string named = s.output.substr(hint, s.consumed - hint);
  std::istringstream(named.substr(named.rfind("Hint: ") + 6)) >> turn.guess;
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

// Whether the moves of every thinking line in text (coordinates) are legal
// one after the other after the game's moves (a failure's diagnosis).
bool linesFollow(const std::string& game, const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int depth, score, time;
    long long nodes;
    if (!(words >> depth >> score >> time >> nodes)) continue;
    std::string played = game;
    for (std::string move; words >> move;) {
      if (!listHas(legalMovesAfter(kStartFen, played), move)) return false;
      played += " " + move;
    }
  }
  return true;
}

// The part of text before its first thinking line of depth 1 (all of it
// when there is none): what a search that was running had still to show.
std::string beforeRestart(const std::string& text) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int depth;
    if (words >> depth && depth == 1) break;
    kept += line + "\n";
  }
  return kept;
}

// Reads line by line until a thinking line of at least this depth is
// consumed; false at the session's end or timeout. The main thread writes
// the lines in order, so every line of a lower iteration is in by then: what
// comes after can be told from a restart (a fixed wait could end while the
// first iteration's lines were still coming, on a slow machine).
bool waitForThinkingDepth(EngineSession& s, int depth) {
  for (;;) {
    const size_t from = s.consumed;
    if (!waitFor(s, "\n")) return false;
    const std::vector<int> depths = thinkingDepths(s.output.substr(from, s.consumed - from));
    if (!depths.empty() && depths.back() >= depth) return true;
  }
}

// The lowest depth of the thinking lines in text, 0 when there is none.
int lowestDepth(const std::string& text) {
  const std::vector<int> depths = thinkingDepths(text);
  return depths.empty() ? 0 : *std::min_element(depths.begin(), depths.end());
}

// The first move of a game at one minute a side and, when the last line
// before it begins with it, the reply the engine ponders on. (A search cut
// short by its clock may play a move whose line it never showed; then the
// caller tries another game.)
bool startPonderingGame(EngineSession& s, const char* threads, EngineTurn& turn) {
  EngineOptions options;
  options.arguments = {"-threads", threads};
  options.withSettings = true;
  options.settings = "*use_coordinates 1\n";
  options.timeoutMs = 120000;
  if (!startEngine(s, options)) return false;
  sendText(s, "xboard\nprotover 2\nnew\nhard\npost\nlevel 0 1 0\ntime 6000\notim 6000\ne2e4\n");
  return readTurn(s, turn, true) && !turn.guess.empty();
}

// The guess played: the running search goes on as the engine's own, timed
// from that move. Another move: the ponder search stops and the real move is
// searched from the first iteration. Either way nothing is played before the
// opponent's move. With one thread and with four (the helpers search the
// pondered position too, while the clock's lines arrive).
struct PonderCase {
  const char* name;
  const char* threads;
  bool playGuess;
};
class PonderingGuess : public testing::TestWithParam<PonderCase> {};

TEST_P(PonderingGuess, IsKeptWhenRightAndSearchedAnewWhenWrong) {
  const PonderCase c = GetParam();
  // A share of the 59 s left (the engine's clock) and the time to notice it
  // (the machine's speed): a ponder search that the guess did not turn into
  // the engine's own would never end.
  const long long allowance = 3000 + scaledMs(1000, {"-threads", c.threads});
  for (int attempt = 0; attempt < 3; ++attempt) {
    EngineSession s;
    EngineTurn turn;
    if (!startPonderingGame(s, c.threads, turn)) {
      ASSERT_FALSE(s.timedOut || s.ended) << unconsumed(s);
      finishEngine(s);
      continue;
    }
    std::string game = "e2e4 " + turn.move;
    const std::vector<std::string> legal = legalMovesAfter(kStartFen, game);
    ASSERT_TRUE(listHas(legal, turn.guess)) << turn.guess << " after " << game;
    const size_t pondering = s.consumed;
    ASSERT_TRUE(waitForThinkingDepth(s, 3)) << "no pondering shown\n" << unconsumed(s);
    const std::string meanwhile = s.output.substr(pondering, s.consumed - pondering);
    EXPECT_EQ(meanwhile.find("\nmove "), std::string::npos) << "a move before the opponent's";
    // The engine's ponder search starts in the position after the guess: its
    // lines can be played there. Told in a failure, since the checks below
    // then read a search of another move.
    const std::string guess = turn.guess;
    const bool linesFollowGuess = linesFollow(game + " " + guess, meanwhile);
    const std::string reply = c.playGuess ? turn.guess : legal[0] == turn.guess ? legal[1] : legal[0];
    game += " " + reply;
    const long long sent = monotonicMs();
    const size_t before = s.consumed;
    sendText(s, "time 5900\notim 5800\n" + reply + "\n");
    ASSERT_TRUE(readTurn(s, turn)) << unconsumed(s);
    const long long ms = monotonicMs() - sent;
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, game), turn.move)) << turn.move;
    const std::string after = s.output.substr(before, s.consumed - before);
    const bool stillFollow = !c.playGuess || linesFollow(game, beforeRestart(after));
    const std::string shown = meanwhile + "--- " + reply + "\n" + after +
                              (linesFollowGuess && stillFollow
                                   ? ""
                                   : "(these ponder lines cannot follow " + guess + ", the guess it named)\n");
    const int lowest = lowestDepth(after);
    if (c.playGuess)
      EXPECT_TRUE(lowest == 0 || lowest > 1) << "the search started again\n" << shown;
    else
      EXPECT_EQ(lowest, 1) << "the ponder search went on\n" << shown;
    EXPECT_LT(ms, allowance);
    TranscriptResult r = finishEngine(s);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.output.find(kAllocationReport), std::string::npos) << "every list released";
    return;
  }
  ADD_FAILURE() << "three games without a line showing the played move";
}

INSTANTIATE_TEST_SUITE_P(Threads, PonderingGuess,
                         testing::Values(PonderCase{"right1", "1", true}, PonderCase{"wrong1", "1", false},
                                         PonderCase{"right4", "4", true}, PonderCase{"wrong4", "4", false}),
                         [](const testing::TestParamInfo<PonderCase>& i) { return std::string(i.param.name); });

// "easy": after the next move the engine no longer thinks on the
// opponent's time.
TEST(Pondering, EasyStopsIt) {
  EngineSession s;
  EngineTurn turn;
  ASSERT_TRUE(startPonderingGame(s, "1", turn) || !turn.move.empty()) << unconsumed(s);
  const std::string game = "e2e4 " + turn.move;
  const std::string reply = legalMovesAfter(kStartFen, game)[0];
  sendText(s, "easy\ntime 5800\notim 5700\n" + reply + "\n");
  ASSERT_TRUE(readTurn(s, turn)) << unconsumed(s);
  readFor(s, 400);
  sendText(s, "ping 7\n");
  const size_t from = s.consumed;
  ASSERT_TRUE(waitFor(s, "pong 7\n"));
  const std::string afterEasy = s.output.substr(from, s.consumed - from);
  EXPECT_FALSE(showsThinking(afterEasy)) << afterEasy;
  EXPECT_EQ(finishEngine(s).exitStatus, 0);
}

// Any command ends the ponder search at once: here "force" and a take-back,
// which must find the game as the GUI has it (the guess is off the board).
TEST(Pondering, OtherCommandsStopItAndFindTheRealBoard) {
  const long long allowance = scaledMs(500);
  EngineSession s;
  EngineOptions options;
  options.withSettings = true;
  options.settings = "*use_coordinates 1\n";
  options.timeoutMs = 120000;
  ASSERT_TRUE(startEngine(s, options));
  sendText(s, "xboard\nprotover 2\nnew\nhard\npost\nlevel 0 1 0\ntime 6000\notim 6000\ne2e4\n");
  EngineTurn turn;
  ASSERT_TRUE(readTurn(s, turn)) << unconsumed(s);
  ASSERT_TRUE(waitForThinkingDepth(s, 2)) << "no pondering shown\n" << unconsumed(s);
  const long long sent = monotonicMs();
  sendText(s, "force\nundo\nundo\nping 3\n");
  ASSERT_TRUE(waitFor(s, "pong 3\n")) << unconsumed(s);
  EXPECT_LT(monotonicMs() - sent, allowance);
  // Back at the start: White's e2e4 is legal again and the engine answers it.
  sendText(s, "go\n");
  ASSERT_TRUE(readTurn(s, turn)) << unconsumed(s);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, ""), turn.move)) << turn.move;
  TranscriptResult r = finishEngine(s);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find(kAllocationReport), std::string::npos);
}

}  // namespace

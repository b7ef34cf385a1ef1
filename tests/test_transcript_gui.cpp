// What real GUIs send in real games, and what went wrong with it: set-up
// positions (xboard's "a2a3"/"black" idiom, castling after "edit"), moves
// before any "new" (GNOME Chess), the protocol's refusal line, game ends.
// Each case is the command sequence of the GUI, checked on the built engine.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/transcript.h"

namespace {

// The commands after this mark are the ones a row is about.
constexpr const char* kMark = "ping 98\n";
constexpr const char* kPong = "pong 98\n";

int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct Row {
  const char* name;
  std::string setUp;   // before the mark
  std::string play;    // after it
  std::vector<std::string> present;  // each must be in the output after the mark
  std::vector<std::string> absent;   // none may be
  int moves;           // "move " lines after the mark; -1: any number
};

void check(const Row& row) {
  TranscriptResult r = runTranscript(row.setUp + kMark + row.play + "ping 1\n");
  EXPECT_FALSE(r.timedOut) << row.name;
  EXPECT_EQ(r.signal, 0) << row.name;
  EXPECT_EQ(r.exitStatus, 0) << row.name;
  EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << row.name;
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << row.name;
  const std::string out = afterLast(r.output, kPong);
  EXPECT_NE(out.find("pong 1\n"), std::string::npos) << row.name << ": stopped answering\n" << out;
  for (const std::string& text : row.present) {
    EXPECT_NE(out.find(text), std::string::npos) << row.name << ": no \"" << text << "\"\n" << out;
  }
  for (const std::string& text : row.absent) {
    EXPECT_EQ(out.find(text), std::string::npos) << row.name << ": \"" << text << "\"\n" << out;
  }
  if (row.moves >= 0) {
    EXPECT_EQ(countOf(out, "\nmove "), row.moves) << row.name << "\n" << out;
  }
}

const std::vector<std::string> kNoRefusal = {"Illegal move", "Error"};

// A set-up after "edit": both kings and rooks at home, a white pawn on e4 and
// a black pawn on g7.
const std::string kHomePieces = "#\nKe1\nRa1\nRh1\nPe4\nc\nKe8\nRa8\nRh8\nPg7\n.\n";

TEST(GuiTranscript, FaultsFoundInRealGames) {
  const Row rows[] = {
      // A move typed into a set-up without the mover's king, after a search
      // that scored below zero, wrote a king onto the border.
      {"move into a kingless set-up", "xboard\nnew\nsd 2\ne2e4\nnew\nforce\nedit\n#\nQd1\n.\n", "d1d2\nd2d3\n",
       {"Error (illegal position): Black has 0 kings\n"}, {"Illegal move"}, 0},
      // The opponent's 1.a3 is a move, answered at once.
      {"a game opening 1.a3", "xboard\nnew\nsd 2\n", "a2a3\n", {"\nmove ", "BTM\t"}, kNoRefusal, 1},
      // xboard's set-up of a Black-to-move position, then Black's move.
      {"a2a3 before edit puts Black to move", "xboard\nnew\nforce\na2a3\nedit\n" + kHomePieces, "g7g6\n", {},
       kNoRefusal, 0},
      // The same without a pawn on a2 in the position: xboard sends "black".
      {"black before edit puts Black to move", "xboard\nnew\nforce\nblack\nedit\n" + kHomePieces, "g7g6\n", {},
       kNoRefusal, 0},
      // Both sides castle in the set-up, each on the side its king and rook allow.
      {"castling after edit", "xboard\nnew\nforce\nedit\n" + kHomePieces, "e1g1\ne8c8\n", {}, kNoRefusal, 0},
      // White's king in check from a rook, a bishop and a knight: it steps out.
      {"three checkers", "xboard\nnew\nforce\nedit\n#\nKe1\nc\nKh8\nRe8\nBb4\nNd3\n.\nsd 2\n", "go\n",
       {"\nmove Ke1-"}, {"Error"}, 1},
      // After the engine's move the game ends on the opponent's turn.
      {"result on the opponent's turn", "xboard\nnew\nsd 2\n", "go\nresult 0-1 {Black resigns}\n", {}, {}, 1},
      // GNOME Chess: no "new"; "force" must hold through the first moves.
      {"moves after force before any new", "xboard\nrandom\neasy\nforce\n", "e2e4\ne7e5\n", {}, kNoRefusal, 0},
      // A depth limit sent before the first move is kept.
      {"sd before any new", "xboard\nsd 0\n", "e2e4\n", {"Error (depth limit): a depth of 0 allows no search\n"},
       {}, 0},
      // GUIs wait for the protocol's own refusal line.
      {"a refused move in xboard mode", "xboard\nnew\nforce\n", "e2e5\n", {"Illegal move: e2e5\n"},
       {"Error"}, 0},
      // While "sd 0" holds the engine (Black), its captures and castling are typed.
      {"the held engine's captures and castling",
       "xboard\nnew\nsd 0\ne2e4\n", "d7d5\ne4d5\ng8f6\ng1f3\nf6d5\nf1e2\ne7e6\ne1g1\nf8e7\nd2d3\ne8g8\n", {},
       kNoRefusal, 0},
      {"undo with an unreadable number", "xboard\nnew\nforce\ne2e4\n", "undo many\n",
       {"Error (missing number): undo\n"}, {"Undoing"}, 0},
      // The analysis has stopped for "ping"; the GUI's status request follows.
      {"a status request outside the analysis search", "xboard\nnew\nforce\ne2e4\nanalyze\n", ".\nexit\n", {},
       kNoRefusal, 0},
      // After its mate the engine's record holds the mating move.
      {"undo after the engine mates", "xboard\nnew\nforce\nedit\n#\nKg1\nRa1\nc\nKg8\nPf7\nPg7\nPh7\n.\nsd 2\n",
       "go\nundo\n", {"1-0 {White mates}\nUndoing move 1.Ra1-a8 \n"}, {"ERROR"}, 1},
  };
  for (const Row& row : rows) check(row);
}

TEST(GuiTranscript, SetUpsKeepTheSideToMoveAndGrantCastlingFromHome) {
  struct SetUp {
    const char* before;  // what precedes "edit"
    const char* pieces;
    const char* status;  // the start of the edit's diagram
  };
  const SetUp setUps[] = {
      {"", "#\nKe1\nRa1\nRh1\nc\nKe8\nRa8\nRh8\n.\n", "WTM\tWS WL BS BL "},
      {"a2a3\n", "#\nKe1\nRa1\nRh1\nc\nKe8\nRa8\nRh8\n.\n", "BTM\tWS WL BS BL "},
      {"black\n", "#\nKe1\nRh1\nc\nKe8\nRa8\n.\n", "BTM\tWS BL "},
      {"", "#\nKe1\nRa2\nRg1\nc\nKd8\nRa8\nRh8\n.\n", "WTM\t"},  // no king or rook at home: no right
      {"", "#\nKe1\nRh1\nc\nRe8\nKf8\nRa8\n.\n", "WTM\tWS "},
  };
  for (const SetUp& s : setUps) {
    TranscriptResult r = runTranscript(std::string("xboard\nnew\nforce\n") + s.before + "edit\n" + s.pieces);
    const std::string out = afterLast(r.output, " bytes\n");
    const size_t at = out.find("TM\t");
    ASSERT_NE(at, std::string::npos) << s.pieces << out;
    const std::string status = out.substr(at - 1, out.find_first_of("0123456789", at) - at + 1);
    EXPECT_EQ(status, s.status) << s.before << s.pieces;
  }
}

TEST(GuiTranscript, TheSetUpFlagStillServesWhereA2A3IsNoMove) {
  // After an edit without a pawn on a2, "a2a3" says Black is to move; the
  // next game starts with White to move again.
  check({"a2a3 as the set-up flag", "xboard\nnew\nforce\nedit\n#\nKe1\nc\nKe8\nPg7\n.\n",
         "a2a3\ng7g6\nnew\nsd 2\ngo\n", {"WTM\tWS WL BS BL "}, {"Illegal move"}, 1});
}

TEST(GuiTranscript, TheConsoleKeepsItsOwnErrorLine) {
  TranscriptResult r = runTranscript(std::string("new\nforce\n") + kMark + "e2e5\n");
  EXPECT_NE(afterLast(r.output, kPong).find("Error (ambiguous move): e2-e5\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Illegal move"), std::string::npos);
}

// GNOME Chess drives its engines with "xboard", "random", a level command,
// "force", every move of the game so far, then "go" when the engine is to
// move; it never sends "new" and stops the game at a move it did not expect.
TEST(GuiTranscript, GnomeChessCommandSequences) {
  struct Game {
    const char* name;
    const char* level;
    const char* moves;  // before the engine's turn
    const char* status; // the diagram before the engine's move
  };
  const Game games[] = {
      {"the human as White", "easy", "e2e4\n", "BTM\te3\t"},
      {"the human as Black", "hard", "", "WTM\tWS WL BS BL "},
      {"a saved game loaded", "easy", "e2e4\ne7e5\ng1f3\nb8c6\nf1c4\n", "BTM\tWS WL BS BL "},
  };
  for (const Game& g : games) {
    TranscriptResult r = runTranscript(std::string("xboard\nrandom\n") + g.level + "\nforce\nsd 2\n" + g.moves + kMark +
                                       "go\nforce\nping 1\n");
    const std::string out = afterLast(r.output, kPong);
    EXPECT_EQ(countOf(r.output, "\nmove "), 1) << g.name << ": one move, after go\n" << r.output;
    EXPECT_NE(out.find("\nmove "), std::string::npos) << g.name;
    EXPECT_NE(out.find(g.status), std::string::npos) << g.name << out;
    EXPECT_EQ(r.output.find("Illegal move"), std::string::npos) << g.name;
    EXPECT_EQ(r.output.find("Error"), std::string::npos) << g.name;
  }
}

}  // namespace

namespace {

// The rank of the first move's from square in the next depth-1 thinking line.
int firstMoveRankAtDepthOne(EngineSession& s) {
  if (!waitFor(s, "\n 1 ")) return 0;
  if (!waitFor(s, "\n")) return 0;
  const std::string consumed = s.output.substr(0, s.consumed);
  const std::string line = consumed.substr(consumed.rfind("\n 1 ", consumed.size() - 2));
  --s.consumed;  // the line end also begins the next line
  static const std::regex from(R"(^\n 1 -?\d+ \d+ \d+ [^a-h]*([a-h])([1-8])[-x])");
  std::smatch m;
  if (!std::regex_search(line, m, from)) return 0;
  return m[2].str()[0] - '0';
}

}  // namespace

// xboard's analysis mode sends the moves the user makes, "undo" and "new",
// and never a second "analyze": the engine must analyse each new board.
TEST(GuiTranscript, AnalysisFollowsTheBoard) {
  struct Step {
    const char* line;
    std::vector<int> ranks;  // where the side to move's pieces stand
  };
  const Step steps[] = {
      {"e2e4\n", {7, 8}}, {"e7e5\n", {1, 2, 4}}, {"g1f3\n", {5, 7, 8}}, {"undo\n", {1, 2, 4}}, {"new\n", {1, 2}},
  };
  EngineSession s;
  ASSERT_TRUE(startEngine(s));
  sendText(s, "xboard\nnew\npost\nanalyze\n");
  ASSERT_TRUE(waitFor(s, "\n 2 ")) << s.output;
  for (const Step& step : steps) {
    sendText(s, step.line);
    const int rank = firstMoveRankAtDepthOne(s);
    EXPECT_NE(std::find(step.ranks.begin(), step.ranks.end(), rank), step.ranks.end())
        << step.line << ": the analysis after it starts from rank " << rank << "\n" << unconsumed(s);
    ASSERT_TRUE(waitFor(s, "\n 2 ")) << step.line << ": the new analysis stopped";
  }
  sendText(s, "exit\nquit\n");
  const TranscriptResult r = finishEngine(s);
  EXPECT_EQ(r.exitStatus, 0);
}

// use_coordinates: the move line and the thinking lines in coordinates, for
// the GUIs that read no other form.
TEST(GuiTranscript, CoordinatesOnRequest) {
  EngineOptions options;
  options.withSettings = true;
  options.settings = "*use_coordinates 1\n";
  const TranscriptResult r = runTranscript("xboard\nnew\nsd 3\npost\ngo\n", options);
  const std::string out = afterLast(r.output, "depth set to 3");
  EXPECT_TRUE(std::regex_search(out, std::regex("\nmove [a-h][1-8][a-h][1-8]\n"))) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("\n 3 -?\\d+ \\d+ \\d+ [a-h][1-8][a-h][1-8] +[a-h][1-8][a-h][1-8] +"
                                                "[a-h][1-8][a-h][1-8] ")))
      << out;
  EXPECT_FALSE(std::regex_search(out, std::regex("[a-h][1-8][-x][a-h][1-8]"))) << "a move in the design's form\n" << out;
}

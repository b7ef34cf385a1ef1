// Hostile input to the built engine, as a GUI or a user at the console could
// send it: lines of any length, stray bytes, commands with their number
// missing or garbled, take-backs beyond the start, impossible set-ups, a
// very long game, broken settings files. In every case the engine must
// answer as specified (or with an "Error" line), must neither crash nor hang,
// and must still play a legal move afterwards. The legality of that move is
// checked with the engine's own library on a board of the test's own.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/position.h"
#include "tests/support/engine.h"
#include "tests/support/transcript.h"

namespace {

constexpr const char* kMark = "ping 77\n";
constexpr const char* kPong = "pong 77\n";
// Without any clock the engine thinks for seconds; these tests want only a
// legal reply, at once.
constexpr const char* kNoClock = "st 0\n";

void expectSurvived(const TranscriptResult& r, const std::string& what) {
  EXPECT_FALSE(r.timedOut) << what << ": hung";
  EXPECT_EQ(r.signal, 0) << what << ": killed by signal";
  EXPECT_EQ(r.exitStatus, 0) << what;
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << what;
  EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << what;
}

// The engine's move text ("  O-O  ", " e7-e8Q", "Nb1xc3 ") in coordinates,
// read in the test's board (for the side that castles).
std::string coordinatesOf(const std::string& text) {
  if (text.find("O-O-O") != std::string::npos) return pos.sideToMove == White ? "e1c1" : "e8c8";
  if (text.find("O-O") != std::string::npos) return pos.sideToMove == White ? "e1g1" : "e8g8";
  static const std::regex pattern("([a-h][1-8])[-x]([a-h][1-8])([QRBN]?)");
  std::smatch m;
  if (!std::regex_search(text, m, pattern)) return "";
  std::string c = m[1].str() + m[2].str();
  if (m[3].length() > 0) c += static_cast<char>(std::tolower(m[3].str()[0]));
  return c;
}

// The first "move ..." line after the last pong of the mark must be a legal
// move of the position reached by the given moves (or by the FEN).
void expectLegalReply(const TranscriptResult& r, const std::vector<std::string>& moves, const std::string& what,
                      const char* fen = nullptr) {
  const std::string after = afterLast(r.output, kPong);
  ASSERT_NE(r.output.find(kPong), std::string::npos) << what << ": no " << kPong << r.output.substr(0, 3000);
  static const std::regex moveLine("(^|\n)move ([^\n]*)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(after, m, moveLine)) << what << ": no move after the mark:\n" << after.substr(0, 3000);
  if (fen != nullptr) {
    ASSERT_TRUE(setUpFen(fen)) << fen;
  } else {
    setUpBoard();
  }
  for (const std::string& move : moves) makeMove(findMove(move));
  const std::string played = coordinatesOf(m[2].str());
  bool legal = false;
  for (const Move& candidate : legalMoves()) legal = legal || coordinate(candidate) == played;
  EXPECT_TRUE(legal) << what << ": \"move " << m[2].str() << "\" is not legal here";
}

// What the engine printed between the pong of "ping 5" and the mark's pong.
std::string between(const TranscriptResult& r) {
  const size_t start = r.output.find("pong 5\n");
  const size_t end = r.output.find(kPong);
  if (start == std::string::npos || end == std::string::npos || end < start) return "<marks missing>";
  return r.output.substr(start + 7, end - start - 7);
}

TEST(Robustness, LongLinesAndStrayBytesLeaveTheEnginePlaying) {
  struct Row {
    const char* name;
    std::string line;
  };
  std::string mixed;
  for (int i = 0; i < 12000; ++i) mixed += static_cast<char>((i * 37 + 11) % 256);
  const Row rows[] = {
      {"300 characters", std::string(300, 'k')},
      {"10,001 characters", std::string(10001, 'q')},
      {"10,000 blanks then a word", std::string(10000, ' ') + "ping"},
      {"a 20,000-character first word", "xyz" + std::string(20000, 'a')},
      {"NUL bytes", std::string("go\0\0\0new\0", 9)},
      {"bytes 128..255", std::string("\x80\x81\xfe\xff \xc3\xa9 \xe2\x82\xac")},
      {"every byte value, repeatedly", mixed},
  };
  for (const Row& row : rows) {
    // The engine plays Black; the garbage comes before White's first move.
    TranscriptResult r = runTranscript("xboard\nnew\n" + row.line + "\n" + kMark + kNoClock + "e2e4\n");
    expectSurvived(r, row.name);
    expectLegalReply(r, {"e2e4"}, row.name);
  }
}

TEST(Robustness, NumericCommandsWithoutTheirNumberAnswerWithAnError) {
  struct Row {
    const char* line;
    const char* reply;
  };
  const Row rows[] = {
      {"sd\n", "Error (missing number): sd\n"},
      {"sd deep\n", "Error (missing number): sd\n"},
      {"st\n", "Error (missing number): st\n"},
      {"st -\n", "Error (missing number): st\n"},
      {"time\n", "Error (missing number): time\n"},
      {"time x100\n", "Error (missing number): time\n"},
      {"level\n", "Error (missing number): level\n"},
      {"level forty 5 0\n", "Error (missing number): level\n"},
      {"memory\n", "Error (missing number): memory\n"},
      {"memory lots\n", "Error (missing number): memory\n"},
      {"ping\n", "Error (missing number): ping\n"},
      {"ping pong\n", "Error (missing number): ping\n"},
      {"undo\n", "ERROR: no moves to take back\n"},
      {"undo many\n", "ERROR: no moves to take back\n"},
  };
  for (const Row& row : rows) {
    TranscriptResult r = runTranscript(std::string("xboard\nnew\nping 5\n") + row.line + kMark + kNoClock + "e2e4\n");
    EXPECT_EQ(between(r), row.reply) << row.line;
    expectSurvived(r, row.line);
    expectLegalReply(r, {"e2e4"}, row.line);
  }
}

TEST(Robustness, OddNumbersLeaveTheEngineAbleToPlay) {
  // Accepted numbers with odd values: the engine must still move once a
  // sane depth is given again (a depth of 0 holds it with an "Error" line).
  struct Row {
    const char* lines;
    const char* replyStart;  // what the odd command itself answers
  };
  const Row rows[] = {
      {"sd 0\n", "\ndepth set to 0\n"},
      {"sd -7\n", "\ndepth set to -7\n"},
      {"sd 256\nst 0.2\n", "\ndepth set to 256\n"},  // as deep as it goes, so a clock too
      {"st -5\n", ""},
      {"st 0\n", ""},
      {"time -1\n", ""},
      {"level 0 0 0\ntime 0\n", ""},
      {"level -40 -5 -1\n", ""},
      {"memory 9999999999\n", ""},
  };
  for (const Row& row : rows) {
    TranscriptResult r = runTranscript(std::string("xboard\nnew\nping 5\n") + row.lines + kMark + "e2e4\nsd 2\ngo\n");
    EXPECT_EQ(between(r).substr(0, strlen(row.replyStart)), row.replyStart) << row.lines;
    expectSurvived(r, row.lines);
    expectLegalReply(r, {"e2e4"}, row.lines);
  }
}

TEST(Robustness, UndoBeyondTheStartStopsAtTheStart) {
  struct Row {
    const char* command;
    int undone;  // of the three plies played
  };
  const Row rows[] = {
      {"undo 1000\n", 3},  {"undo 3\n", 3}, {"undo 65538\n", 2},  // the count is taken in 16 bits
      {"undo 99999\n", 0},                                          // 16 bits: negative, nothing
      {"undo -2\n", 0},    {"undo 0\n", 0}, {"undo 2x\n", 2},
  };
  const std::vector<std::string> game = {"e2e4", "e7e5", "g1f3"};
  for (const Row& row : rows) {
    TranscriptResult r =
        runTranscript(std::string("xboard\nnew\nforce\ne2e4\ne7e5\ng1f3\n") + row.command + "undo 9\nundo\n" + kMark + kNoClock + "go\n");
    const std::string out = r.output;
    int lines = 0;
    for (size_t at = out.find("Undoing move"); at != std::string::npos; at = out.find("Undoing move", at + 1)) ++lines;
    // "undo 9" then takes back whatever is left; the last "undo" finds nothing.
    EXPECT_EQ(lines, 3) << row.command << out;
    EXPECT_NE(afterLast(out, "Undoing move").find("ERROR: no moves to take back\n"), std::string::npos) << row.command;
    expectSurvived(r, row.command);
    expectLegalReply(r, {}, row.command);

    // Without the clean-up, "go" plays on from what the take-back left.
    TranscriptResult once = runTranscript(std::string("xboard\nnew\nforce\ne2e4\ne7e5\ng1f3\n") + row.command + kMark +
                                          "sd 2\ngo\n");
    expectSurvived(once, row.command);
    expectLegalReply(once, std::vector<std::string>(game.begin(), game.end() - row.undone), row.command);
  }
}

TEST(Robustness, ImpossibleSetUpsAreRefusedOrSurvived) {
  // Twenty white pieces: the four beyond sixteen are refused.
  std::string twenty = "Ke1\nQd1\nRa1\nRh1\nBc1\nBf1\nNb1\nNg1\n";
  for (char file = 'a'; file <= 'h'; ++file) twenty += std::string("P") + file + "2\n";
  twenty += "Qd4\nQe4\nNc3\nNf3\nc\nKe8\n.\n";
  TranscriptResult r = runTranscript("xboard\nnew\nedit\n" + twenty + "sd 2\n" + kMark + "go\n");
  for (const char* refused : {"WQd4", "WQe4", "WNc3", "WNf3"})
    EXPECT_NE(r.output.find(std::string("ERROR: wrong square in piece '") + refused + "'\n"), std::string::npos)
        << refused;
  expectSurvived(r, "twenty pieces");
  expectLegalReply(r, {}, "twenty pieces", "4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");

  // Kings missing, or a king that can be taken: no position of chess, but the
  // engine must survive "go" (and "analyze") without taking a king or
  // corrupting its piece lists, and a new game must then play normally.
  // Without exactly one king a side there is nothing to search: refused.
  struct Row {
    const char* name;
    const char* pieces;
    bool refused;
  };
  const Row rows[] = {
      {"no kings", "Pe2\nQd1\nc\nPe7\nRa8\n", true},
      {"no white king", "Pe2\nc\nKe8\nQd8\n", true},
      {"no black king", "Ke1\nRa1\nc\nPe7\n", true},
      {"nothing at all", "", true},
      {"a lone pawn against a king", "c\nKg8\nc\nPe5\n", true},
      {"two white kings", "Ke1\nKe3\nc\nKe8\n", true},
      {"kings side by side", "Ke1\nQd3\nPe4\nc\nKe2\n", false},
      {"the side not to move in check", "Ke1\nQe4\nNc3\nc\nKe8\nRa8\n", false},
  };
  for (const Row& row : rows) {
    // Four "go" let the engine search for each side in turn, twice.
    for (const char* start : {"go\ngo\ngo\ngo\n", "analyze\nexit\n"}) {
      const std::string what = std::string(row.name) + ", " + start;
      TranscriptResult k = runTranscript(std::string("xboard\nnew\nedit\n") + row.pieces + ".\nsd 3\n" + start +
                                         "new\n" + kMark + kNoClock + "e2e4\n");
      expectSurvived(k, what);
      EXPECT_EQ(k.output.find("Error (illegal position): ") != std::string::npos, row.refused) << what;
      EXPECT_EQ(k.output.find("ERROR: wrong piece"), std::string::npos) << what;
      EXPECT_EQ(k.output.find("xe2 \n"), std::string::npos) << what << ": took the king";
      expectLegalReply(k, {"e2e4"}, what);
    }
  }
}

bool quietMove(const Move& m) { return m.captured == 0 && (pos.board[m.from] & pawnBit) == 0; }

// A game without captures and (after the opening) without pawn moves, so it
// can go on for ever: pieces walk about, chosen from the legal moves by a
// fixed sequence of numbers, never giving check (so that the side to move
// always has a quiet piece move left).
std::vector<std::string> longGame(int plies) {
  setUpBoard();
  const std::vector<std::string> opening = {"e2e4", "e7e5", "d2d3", "d7d6", "g2g3", "g7g6", "b2b3", "b7b6"};
  std::vector<std::string> game;
  uint32_t state = 2026;
  for (const std::string& move : opening) {
    makeMove(findMove(move));
    game.push_back(move);
  }
  while (static_cast<int>(game.size()) < plies) {
    std::vector<Move> quiet;
    for (const Move& m : legalMoves())
      if (quietMove(m)) quiet.push_back(m);
    state = state * 1664525u + 1013904223u;
    const size_t first = quiet.empty() ? 0 : (state >> 8) % quiet.size();
    bool moved = false;
    for (size_t k = 0; k < quiet.size() && !moved; ++k) {
      const Move m = quiet[(first + k) % quiet.size()];
      makeMove(m);
      if (isAttacked(pos.kingSquare[pos.sideToMove], static_cast<Colour>(1 - pos.sideToMove))) {
        unmakeMove();
        continue;
      }
      game.push_back(coordinate(m));
      moved = true;
    }
    if (!moved) break;
  }
  return game;
}

TEST(Robustness, AGameOfOverAThousandPliesInForceModeIsSearched) {
  const std::vector<std::string> game = longGame(1201);
  ASSERT_EQ(game.size(), 1201u) << "the walk got stuck";
  std::string input = "xboard\nnew\nforce\n";
  for (const std::string& move : game) input += move + "\n";
  // Black is to move after an odd number of plies; the search starts far
  // beyond the ply its mate distances are measured from.
  input += std::string(kMark) + "sd 3\ngo\n";
  EngineOptions options;
  options.timeoutMs = 60000;
  TranscriptResult r = runTranscript(input, options);
  const size_t error = r.output.find("Error");
  EXPECT_EQ(error, std::string::npos) << r.output.substr(error == std::string::npos ? 0 : error, 200);
  expectSurvived(r, "long game");
  expectLegalReply(r, game, "long game");
}

TEST(Robustness, BrokenSettingsFilesStillGiveAPlayingEngine) {
  struct Row {
    const char* name;
    std::string settings;
    const char* echo;  // a line that must be printed, or "" for none
    const char* notEcho;
  };
  std::string binary;
  uint32_t state = 7;
  for (int i = 0; i < 30000; ++i) {
    state = state * 1103515245u + 12345u;
    const char c = static_cast<char>(state >> 23);
    binary += (i % 97 == 0) ? '*' : c;
  }
  const Row rows[] = {
      {"a key of 200 characters that starts like a known one",
       "*pawn_value" + std::string(189, 'x') + " 5\n*rook_value 510\n", "[morvane] rook value   = 510\n",
       "pawn value"},
      {"a value of 5,000 digits", "*knight_value " + std::string(5000, '9') + "\n*bishop_value 320\n",
       "[morvane] bishop value = 320\n", ""},
      {"a star at the very end", "*queen_value 950\n*", "[morvane] queen value  = 950\n", ""},
      {"a key at the very end", "*rook_value 490\n*pawn_value", "[morvane] rook value   = 490\n", ""},
      {"a star and blanks at the end", "*castling_incentive 40\n*  \n\t", "[morvane] castle bonus = 40\n", ""},
      {"binary content with stars", binary, "", ""},
      {"a huge resign score", "*use_resign 1\n*resign_score 300000000\n", "[morvane] using resign selected\n", ""},
      {"a huge hash size", "*use_hashsize 2147483647\n", "[morvane] hash size selected not supported\n", ""},
  };
  for (const Row& row : rows) {
    EngineOptions options;
    options.withSettings = true;
    options.settings = row.settings;
    TranscriptResult r = runTranscript(std::string("xboard\nnew\n") + kMark + kNoClock + "e2e4\n", options);
    if (row.echo[0] != '\0') {
      EXPECT_NE(r.output.find(row.echo), std::string::npos) << row.name;
    }
    if (row.notEcho[0] != '\0') {
      EXPECT_EQ(r.output.find(row.notEcho), std::string::npos) << row.name;
    }
    expectSurvived(r, row.name);
    expectLegalReply(r, {"e2e4"}, row.name);
  }
}

}  // namespace

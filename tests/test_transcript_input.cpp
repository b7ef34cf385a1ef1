// Input of any length and content: long lines come in 255-character pieces,
// NUL and non-ASCII bytes are unknown text, numbers saturate, and nothing
// crashes or hangs the engine (the sanitizer build runs the same engine).
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/transcript.h"

namespace {

constexpr const char* kPong = "pong 99\n";
// The prelude makes a move first because unknown words get no error line before one. Its closing
// ping prints the mark that afterMark cuts at, so the tests compare only the replies to their own
// lines.
const std::string kAfterFirstMove = "xboard\nnew\nforce\ne2e4\nping 99\n";

std::string afterMark(const TranscriptResult& r) { return afterLast(r.output, kPong); }

// The two text searches catch sanitizer reports, which may be printed even when the exit status
// looks normal; in a build without sanitizers they simply find nothing.
void expectCleanEnd(const TranscriptResult& r, const std::string& what) {
  EXPECT_FALSE(r.timedOut) << what;
  EXPECT_EQ(r.signal, 0) << what;
  EXPECT_EQ(r.exitStatus, 0) << what;
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << what;
  EXPECT_EQ(r.output.find("AddressSanitizer"), std::string::npos) << what;
}

// 1000 characters make three pieces of 255 and one of 235, and each piece is answered as a command
// of its own. The "ping" on the next line must still be read as a separate line.
TEST(TranscriptInput, LongLinesAreReadInPiecesOf255Characters) {
  const std::string line(1000, 'z');
  TranscriptResult r = runTranscript(kAfterFirstMove + line + "\nping 1\n");
  const std::string error = "Error (unknown command): ";
  EXPECT_EQ(afterMark(r), error + std::string(255, 'z') + "\n" + error + std::string(255, 'z') + "\n" + error +
                              std::string(255, 'z') + "\n" + error + std::string(235, 'z') + "\n" + "pong 1\n" +
                              kAllocationReport);
  expectCleanEnd(r, "long line");
}

TEST(TranscriptInput, NulAndNonAsciiBytesAreUnknownText) {
  struct Row {
    std::string line;
    std::string reply;  // after the first move
  };
  // Strings with a NUL need the explicit length, since the constructor would otherwise stop at the
  // NUL. The expected replies show it echoed as \x80, so "quit" followed by a NUL does not quit.
  // Only the first word is echoed: the 5 and the 1 are missing from the replies.
  const Row rows[] = {
      {std::string("quit\0\n", 6), "Error (unknown command): quit\x80\n"},
      {std::string("pi\0ng 5\n", 8), "Error (unknown command): pi\x80ng\n"},
      {std::string("\0\n", 2), "Illegal move: "},  // refused as a move
      {"\xff\xfe\xfd\n", "Illegal move: \xff\xfe\xfd\n"},
      {"t\xc3\xa9l\xc3\xa9 1\n", "Error (unknown command): t\xc3\xa9l\xc3\xa9\n"},
  };
  for (const Row& row : rows) {
    TranscriptResult r = runTranscript(kAfterFirstMove + row.line + "ping 1\n");
    const std::string out = afterMark(r);
    // Only as many characters as the row expects are compared, so a row may give just the start of
    // its reply.
    EXPECT_EQ(out.substr(0, row.reply.size()), row.reply) << "row " << &row - rows << ": " << out;
    EXPECT_NE(out.find("pong 1\n"), std::string::npos) << "row " << &row - rows;
    expectCleanEnd(r, "row " + std::to_string(&row - rows));
  }
}

TEST(TranscriptInput, NumbersOutOfRangeSaturate) {
  TranscriptResult r = runTranscript(
      "xboard\nping 99\nping 99999999999999999999\nping -99999999999\nsd 99999999999\n"
      "st 99999999999\ntime -99999999999\nlevel 99999999999 -5 x\nmemory -2147483649\n");
  // The limits are those of a 32-bit int. The comparison is exact, so "st", "time", "level" and
  // "memory" must print nothing for their out-of-range numbers.
  EXPECT_EQ(afterMark(r), std::string("pong 2147483647\npong -2147483648\n\ndepth set to 2147483647\n") +
                              kAllocationReport);
  expectCleanEnd(r, "numbers");
}

TEST(TranscriptInput, LongEditLinesPlaceAtMostOnePiece) {
  // 603 characters arrive as pieces of 255, 255 and 93; only the first begins with a piece and a
  // square.
  const std::string longLine = "Pe4" + std::string(600, 'z') + "\n";
  TranscriptResult r = runTranscript("xboard\nnew\nforce\nedit\nKe1\n" + longLine + "c\nKe8\n" +
                                     std::string(300, '.') + "\nping 1\n");
  const std::string out = r.output;
  EXPECT_NE(out.find("4 |:::   :::   :P:   :::   |\n"), std::string::npos) << out;
  // No "#" was sent, so the starting armies stay and the pawn on e4 is an extra one: White's total
  // is 80 above Black's.
  EXPECT_NE(out.find("WTM\t3280+0 3200+0\t("), std::string::npos) << out;
  // The first piece of dots ends the dialogue; the rest is refused as a move.
  EXPECT_NE(out.find("    A  B  C  D  E  F  G  H\nIllegal move: ..."), std::string::npos) << out;
  EXPECT_NE(out.find("pong 1\n"), std::string::npos) << out;
  expectCleanEnd(r, "edit lines");
}

TEST(TranscriptInput, RandomBytesNeitherCrashNorHang) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated. The state runs
  // on through the rounds, so they do not share their input.
  uint32_t state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0xFF;
  };
  for (int round = 0; round < 4; ++round) {
    std::string input = round % 2 == 0 ? "xboard\nnew\nsd 1\n" : "xboard\n";
    for (int i = 0; i < 6000; ++i) {
      uint32_t b = next();
      // Of the 256 byte values, 12 are multiples of 23 and become a newline, and 10 is one
      // already, so lines average about 20 bytes. Zero is among the multiples, so no NUL is sent
      // here.
      input += (b % 23 == 0) ? '\n' : static_cast<char>(b);
    }
    // The leading newline closes a random line left open, so that "ping" starts a line.
    input += "\nping 1\n";
    TranscriptResult r = runTranscript(input);
    expectCleanEnd(r, "round " + std::to_string(round));
    EXPECT_NE(r.output.find(kAllocationReport), std::string::npos) << "round " << round;
  }
}

TEST(TranscriptInput, SettingsTokensOfAnyLengthAndContent) {
  EngineOptions options;
  options.withSettings = true;
  options.settings = "*castling_incentive " + std::string(3999, '0') + "7\n" +  // the 7 is cut off
                     "*" + std::string(300, 'k') + " 5\n" +                     // an unknown long key
                     "*knight_value 333\n*Use_Old";                             // a key at the very end
  TranscriptResult r = runTranscript("xboard\nnew\n", options);
  EXPECT_NE(r.output.find("\nmorvane.ini found. Loading values....   \n\n"
                          "\n[morvane] knight value = 333\n"
                          "\ndone. \n\n"),
            std::string::npos)
      << r.output;
  expectCleanEnd(r, "long tokens");

  options.settings = "*";
  expectCleanEnd(runTranscript("xboard\nnew\n", options), "a lone star");

  // Binary settings use their own fixed seed and take the top byte of the state, so here NUL bytes
  // can occur.
  uint32_t state = 99;
  std::string binary;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    binary += static_cast<char>(state >> 24);
  }
  options.settings = binary;
  TranscriptResult b = runTranscript("xboard\nnew\nping 1\n", options);
  expectCleanEnd(b, "binary settings");
  EXPECT_NE(b.output.find("pong 1\n"), std::string::npos);
}

TEST(TranscriptInput, TheEngineMakesNoMoveBeyondTheGameRecord) {
  std::string input = "xboard\nnew\nforce\n";
  // Four plies bring the knights home again, so after 750 rounds the starting position is on the
  // board with White to move. Legal moves exist, and the refusal of "go" can come only from the
  // length of the game.
  for (int i = 0; i < 750; ++i) input += "g1f3\ng8f6\nf3g1\nf6g8\n";  // 3000 plies
  input += "ping 99\ngo\nping 1\n";
  TranscriptResult r = runTranscript(input);
  const std::string out = afterMark(r);
  // The 42 characters are exactly the length of the expected start; the rest of the message is
  // left open.
  EXPECT_EQ(out.substr(0, 42), "Error (game too long): no room for another") << out.substr(0, 300);
  EXPECT_NE(out.find("pong 1\n"), std::string::npos);
  EXPECT_EQ(out.find("\nmove "), std::string::npos);
  expectCleanEnd(r, "game record");
}

}  // namespace

// UCI_Chess960 through the engine's UCI front end: the option, the king
// taking its rook read and written, and "go perft" lines.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/transcript.h"
#include "tests/support/uci.h"

namespace {

TEST(UciChess960, OptionCastlingTextsAndPerftLines) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  EXPECT_NE(s.output.find("option name UCI_Chess960 type check default false\n"), std::string::npos) << s.output;

  struct Row {
    const char* name;
    const char* commands;
    const char* expected;  // a line the answer holds
  };
  const Row rows[] = {
      // Off: the standard form, and the king taking its rook is no move.
      {"standard castling by the king's steps",
       "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1\ngo perft 1\n", "e8c8: 1\n"},
      {"off, e1h1 refused", "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1h1\nisready\n",
       "info string illegal move e1h1"},
      {"on, the count of a start", "setoption name UCI_Chess960 value true\n"
       "position fen nrqbbnkr/pppppppp/8/8/8/8/PPPPPPPP/NRQBBNKR w HBhb - 0 1\ngo perft 3\n",
       "\nNodes searched: 7832\n"},
      // On: the king on g1 castles short standing still, written g1h1.
      {"on, the king standing still", "position fen 1r4kr/pppppppp/8/8/8/8/PPPPP1PP/1R4KR w HBhb - 0 1\ngo perft 1\n",
       "g1h1: 1\n"},
      {"on, played as the king taking its rook",
       "position fen 1r4kr/pppppppp/8/8/8/8/PPPPP1PP/1R4KR w HBhb - 0 1 moves g1h1 g8h8\ngo perft 1\n", "f1f2: 1\n"},
      {"on, e1g1 is no castling", "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1h1 e8a8\ngo perft 1\n",
       "f1f8: 1\n"},
  };
  for (const Row& row : rows) {
    const size_t before = s.consumed;
    sendText(s, row.commands);
    const bool perft = std::string(row.commands).find("go perft") != std::string::npos;
    ASSERT_TRUE(waitFor(s, perft ? "Nodes searched: " : "readyok\n")) << row.name << "\n" << s.output.substr(before);
    if (perft) {
      ASSERT_TRUE(waitFor(s, "\n")) << row.name;
    }
    EXPECT_NE(s.output.substr(before).find(row.expected), std::string::npos) << row.name << "\n" << s.output.substr(before);
  }
  // The perft lines are no protocol lines (the GUIs' tools read them as
  // other engines print them), so the session ends without the line check.
  sendText(s, "quit\n");
  const TranscriptResult end = finishEngine(s);
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.exitStatus, 0);
}

}  // namespace

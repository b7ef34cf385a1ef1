// The UCI front end as a GUI sees it: the built engine over pipes, entered by
// a first line "uci". Positions are judged by the engine's own answers,
// checked against the legal moves this process computes for the position
// the commands describe; every session ends with the check that the engine
// sent nothing but UCI lines.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/position.h"
#include "tests/support/transcript.h"
#include "tests/support/uci.h"

namespace {

// The side to move is checkmated after the moves (in this process).
bool matedAfter(const std::string& fen, const std::string& moves) {
  std::string failure;
  const std::vector<std::string> legal = legalMovesAfter(fen, moves, &failure);
  if (!failure.empty() || !legal.empty()) return false;
  return isAttacked(pos.kingSquare[pos.sideToMove], static_cast<Colour>(1 - pos.sideToMove));
}

std::vector<std::string> matingMoves(const std::string& fen) {
  std::vector<std::string> mates;
  for (const std::string& m : legalMovesAfter(fen, ""))
    if (matedAfter(fen, m)) mates.push_back(m);
  return mates;
}

// Sets up the position, searches it to a small depth, and returns the
// search; the position command's own lines are among its lines.
UciSearch setUpAndSearch(EngineSession& s, const std::string& positionLine, int depth = 2) {
  return uciSearch(s, positionLine + "\ngo depth " + std::to_string(depth) + "\n");
}

std::string positionLine(const std::string& fen, const std::string& moves) {
  std::string line = fen == kStartFen ? "position startpos" : "position fen " + fen;
  if (!moves.empty()) line += " moves " + moves;
  return line;
}

TEST(Uci, HandshakeNamesTheEngineListsItsOptionsAndRepeatsOnAnotherUci) {
  EngineSession s;
  ASSERT_TRUE(startEngine(s));
  sendText(s, "uci\n");
  ASSERT_TRUE(waitFor(s, "uciok\n")) << s.output;
  const std::string start = std::string(kBanner) + "\n";
  ASSERT_EQ(s.output.substr(0, start.size()), start);
  const std::string block = s.output.substr(start.size(), s.consumed - start.size());
  const std::vector<std::string> lines = splitLines(block);
  ASSERT_GE(lines.size(), 3u) << block;
  EXPECT_EQ(lines[0].rfind("id name MorVane ", 0), 0u) << block;
  EXPECT_EQ(lines[1].rfind("id author ", 0), 0u) << block;
  EXPECT_EQ(lines.back(), "uciok");
  std::vector<std::string> names;
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    ASSERT_EQ(lines[i].rfind("option name ", 0), 0u) << lines[i];
    EXPECT_EQ(uciLineFault(lines[i]), "") << lines[i];
    names.push_back(lines[i].substr(12, lines[i].find(" type ") - 12));
  }
  for (const char* wanted : {"Hash", "Clear Hash", "Move Overhead"}) EXPECT_TRUE(listHas(names, wanted)) << wanted;

  // A GUI may ask again; the answer is the same and nothing else.
  const size_t before = s.consumed;
  sendText(s, "uci\nisready\n");
  ASSERT_TRUE(waitFor(s, "readyok\n"));
  EXPECT_EQ(s.output.substr(before, s.consumed - before), block + "readyok\n");
  finishUci(s, "handshake");
}

TEST(Uci, UnknownCommandsDebugAndBlankLinesPrintNothingAndBreakNothing) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  size_t before = s.consumed;
  sendText(s,
           "debug on\ndebug off\nfoo bar 3\nregister later\nponderhit\nstop\nxboard\nnew\nucinewgame\n"
           "\n   \t  \n\r\n" +
               std::string(300, 'q') + "\n  isready  \n");
  ASSERT_TRUE(waitFor(s, "readyok\n")) << s.output;
  EXPECT_EQ(s.output.substr(before, s.consumed - before), "readyok\n");
  // Line ends of another system are blanks too.
  const UciSearch r = uciSearch(s, "position startpos moves e2e4\r\ngo depth 2\r\n");
  ASSERT_TRUE(r.done) << shownLines(r.lines);
  EXPECT_TRUE(infoStrings(r.lines).empty()) << shownLines(r.lines);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, "e2e4"), r.bestmove)) << r.bestmove;
  finishUci(s, "unknown commands");
}

// The first line decides the protocol: only "uci" (blanks around it, blank
// lines before it) chooses UCI; xboard answers "ping" with "pong".
TEST(Uci, OnlyAFirstCommandUciChoosesTheUciFrontEnd) {
  struct Row {
    const char* first;
    bool uci;
  };
  const Row rows[] = {
      {"uci\n", true},          {"\n  \n\tuci \r\n", true}, {"ucinewgame\n", false},
      {"uci now\n", false},     {"UCI\n", false},           {"xboard\n", false},
      {"isready\n", false},
  };
  for (const Row& row : rows) {
    TranscriptResult r = runTranscript(std::string(row.first) + "isready\nping 7\n");
    const std::string after = r.output.substr(std::min(r.output.size(), std::string(kBanner).size()));
    EXPECT_EQ(after.find("uciok\n") != std::string::npos, row.uci) << row.first << after;
    EXPECT_EQ(after.find("readyok\n") != std::string::npos, row.uci) << row.first << after;
    EXPECT_EQ(after.find("pong 7\n") != std::string::npos, !row.uci) << row.first << after;
    EXPECT_EQ(r.exitStatus, 0) << row.first;
  }
}

// Each row's moves hold a move that only the promoted piece can make, and,
// for rook, bishop and knight, a move of the other side that would be illegal
// if a queen stood there (it would give check). So the whole line is legal
// only when the letter chose the piece; the board library confirms that for
// every other letter before the engine is asked.
TEST(Uci, PromotionLettersChooseThePiece) {
  struct Row {
    const char* name;
    const char* fen;
    const char* moves;
    size_t letterAt;  // index of the promotion letter in moves
  };
  const Row rows[] = {
      {"white knight", "7k/1P6/8/p7/8/8/8/K7 w - - 0 1", "b7b8n a5a4 b8c6", 4},
      {"white bishop", "7k/1P6/8/p7/8/8/8/K7 w - - 0 1", "b7b8b a5a4 b8e5", 4},
      {"white rook", "8/1P6/8/p7/8/8/7k/K7 w - - 0 1", "b7b8r a5a4 b8b3", 4},
      {"white queen", "8/1P6/8/p6k/8/8/8/K7 w - - 0 1", "b7b8q a5a4 b8e5 h5h4 e5e8", 4},
      {"black knight", "k7/8/8/8/P7/8/1p6/7K b - - 0 1", "b2b1n a4a5 b1c3", 4},
      {"black bishop", "k7/8/8/8/P7/8/1p6/7K b - - 0 1", "b2b1b a4a5 b1e4", 4},
      {"black rook", "k7/7K/8/8/P7/8/1p6/8 b - - 0 1", "b2b1r a4a5 b1b6", 4},
      {"black queen", "k7/8/8/8/P6K/8/1p6/8 b - - 0 1", "b2b1q a4a5 b1e4 h4h5 e4e1", 4},
  };
  for (const Row& row : rows) {
    std::string failure;
    const std::vector<std::string> expected = legalMovesAfter(row.fen, row.moves, &failure);
    ASSERT_EQ(failure, "") << row.name << ": the row's moves are not legal";
    ASSERT_FALSE(expected.empty()) << row.name;
    for (char other : std::string("qrbn")) {
      std::string moves = row.moves;
      if (moves[row.letterAt] == other) continue;
      moves[row.letterAt] = other;
      legalMovesAfter(row.fen, moves, &failure);
      EXPECT_NE(failure, "") << row.name << ": the line would also be legal with " << other;
    }
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const UciSearch r = setUpAndSearch(s, positionLine(row.fen, row.moves));
    ASSERT_TRUE(r.done) << row.name;
    EXPECT_TRUE(infoStrings(r.lines).empty()) << row.name << ":\n" << shownLines(r.lines);
    EXPECT_TRUE(listHas(expected, r.bestmove)) << row.name << ": bestmove " << r.bestmove;
    finishUci(s, row.name);
  }
}

// Castling moves the rook too (a later move of that rook from its new square
// shows it), and needs its right, from the FEN or kept through the game. A
// refused move leaves the position at the move before it.
TEST(Uci, CastlingMovesTheRookAndNeedsItsRight) {
  struct Row {
    const char* name;
    const char* fen;
    const char* moves;
    const char* refused;  // the move the engine must refuse, or ""
  };
  const std::string corners = "r3k2r/8/8/8/8/8/8/R3K2R";
  const std::string all = corners + " w KQkq - 0 1";
  const Row rows[] = {
      {"short for White, long for Black", all.c_str(), "e1g1 e8c8 f1f7 d8d2", ""},
      {"long for White, short for Black", all.c_str(), "e1c1 e8g8 d1d7 f8f2", ""},
      {"both from the initial position", kStartFen,
       "e2e4 e7e5 g1f3 b8c6 f1c4 d7d6 e1g1 c8g4 d2d3 d8d7 b1c3 e8c8 f1e1 d8e8", ""},
      {"rights and an en-passant square in one FEN", "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 0 1",
       "d4e3 e1c1 e8g8 c1b1", ""},
      {"no rights in the FEN", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "e1g1", "e1g1"},
      {"only the rights the FEN names", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", "e1g1 e8g8", "e8g8"},
      {"a right lost by a rook's move", all.c_str(), "h1h2 a8b8 h2h1 b8a8 e1g1", "e1g1"},
      {"rights lost by a king's move", all.c_str(), "e1f1 e8d8 f1e1 d8e8 e1c1", "e1c1"},
  };
  for (const Row& row : rows) {
    std::string moves = row.moves, failure;
    if (row.refused[0] != '\0') {
      legalMovesAfter(row.fen, row.moves, &failure);
      ASSERT_EQ(failure, row.refused) << row.name << ": the board library does not refuse it";
      moves = moves.substr(0, moves.rfind(row.refused));
    }
    const std::vector<std::string> expected = legalMovesAfter(row.fen, moves, &failure);
    ASSERT_EQ(failure, "") << row.name;
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const UciSearch r = setUpAndSearch(s, positionLine(row.fen, row.moves));
    ASSERT_TRUE(r.done) << row.name;
    const std::vector<std::string> notes = infoStrings(r.lines);
    if (row.refused[0] == '\0') {
      EXPECT_TRUE(notes.empty()) << row.name << ":\n" << shownLines(notes);
    } else {
      ASSERT_EQ(notes.size(), 1u) << row.name << ":\n" << shownLines(r.lines);
      EXPECT_NE(notes[0].find(std::string("illegal move ") + row.refused), std::string::npos) << notes[0];
    }
    EXPECT_TRUE(listHas(expected, r.bestmove)) << row.name << ": bestmove " << r.bestmove;
    finishUci(s, row.name);
  }
}

// Positions where the en-passant capture is the only legal move (the
// capture removes a checking pawn); without the right there is none.
TEST(Uci, EnPassantFromTheFenOrTheLastMove) {
  struct Row {
    const char* name;
    const char* fen;
    const char* moves;
    const char* only;  // the only legal move at the end, "0000" for none
  };
  const Row rows[] = {
      {"White takes, from the FEN", "7k/8/2p3p1/3pP3/4K3/r7/4n3/8 w - d6 0 1", "", "e5d6"},
      {"the same without the square", "7k/8/2p3p1/3pP3/4K3/r7/4n3/8 w - - 0 1", "", "0000"},
      {"Black takes, from the FEN", "8/4N3/R7/4k3/3Pp3/2P3P1/8/7K b - d3 0 1", "", "e4d3"},
      {"the same without the square", "8/4N3/R7/4k3/3Pp3/2P3P1/8/7K b - - 0 1", "", "0000"},
      {"after the double step in the moves", "7k/3p4/2p3p1/4P3/4K3/r7/4n3/8 b - - 0 1", "d7d5", "e5d6"},
  };
  for (const Row& row : rows) {
    std::string failure;
    const std::vector<std::string> legal = legalMovesAfter(row.fen, row.moves, &failure);
    ASSERT_EQ(failure, "") << row.name;
    const std::string only = row.only;
    ASSERT_EQ(legal, only == "0000" ? std::vector<std::string>{} : std::vector<std::string>{only}) << row.name;
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const UciSearch r = setUpAndSearch(s, positionLine(row.fen, row.moves), 3);
    ASSERT_TRUE(r.done) << row.name;
    EXPECT_EQ(r.bestmove, only) << row.name << ":\n" << shownLines(r.lines);
    EXPECT_TRUE(infoStrings(r.lines).empty()) << row.name << ":\n" << shownLines(r.lines);
    finishUci(s, row.name);
  }

  // From the initial position: the captured pawn is gone, so Black's pawn
  // may step onto its square afterwards.
  std::string failure;
  const std::string moves = "e2e4 a7a6 e4e5 d7d5 e5d6 c7d6 d2d4 d6d5";
  const std::vector<std::string> legal = legalMovesAfter(kStartFen, moves, &failure);
  ASSERT_EQ(failure, "");
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const UciSearch r = setUpAndSearch(s, positionLine(kStartFen, moves));
  EXPECT_TRUE(infoStrings(r.lines).empty()) << shownLines(r.lines);
  EXPECT_TRUE(listHas(legal, r.bestmove)) << r.bestmove;
  finishUci(s, "en passant from the initial position");
}

// No legal move: "bestmove 0000" and no score; mates are counted in moves,
// negative for the side being mated.
TEST(Uci, MatesAndPositionsWithoutALegalMove) {
  struct Row {
    const char* name;
    const char* fen;
    const char* bestmove;  // "" when any legal move will do
    bool mate;             // a mate score is expected (else no score at all)
    int moves;
  };
  const Row rows[] = {
      {"White is mated", "k7/8/8/8/8/8/5PPP/r5K1 w - - 0 1", "0000", false, 0},
      {"Black is mated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "0000", false, 0},
      {"White is stalemated", "7k/8/8/8/8/8/5q2/7K w - - 0 1", "0000", false, 0},
      {"Black is stalemated", "k7/8/1Q6/8/8/8/8/K7 b - - 0 1", "0000", false, 0},
      {"White mates in one", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8", true, 1},
      {"Black mates in one", "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1", true, 1},
      {"White mates by promoting to a knight", "6br/5Ppk/6pp/8/8/8/8/K7 w - - 0 1", "f7f8n", true, 1},
      {"Black mates by promoting to a knight", "k7/8/8/8/8/6PP/5pPK/6BR b - - 0 1", "f2f1n", true, 1},
      {"White mates in two", "7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", "", true, 2},
      {"Black is mated in one", "k7/7R/1K6/8/8/8/8/8 b - - 0 1", "", true, -1},
      {"White is mated in one", "8/8/8/8/8/1k6/7r/K7 w - - 0 1", "", true, -1},
  };
  for (const Row& row : rows) {
    const std::vector<std::string> legal = legalMovesAfter(row.fen, "");
    const std::string expected = row.bestmove;
    if (expected == "0000") {
      ASSERT_TRUE(legal.empty()) << row.name;
    }
    if (row.moves == 1) {
      ASSERT_EQ(matingMoves(row.fen), std::vector<std::string>{expected}) << row.name;
    }
    if (row.moves == 2) {
      ASSERT_TRUE(matingMoves(row.fen).empty()) << row.name << ": a mate in one";
    }
    if (row.moves == -1) {
      for (const std::string& m : legal) {
        bool answered = false;
        for (const std::string& reply : legalMovesAfter(row.fen, m)) answered = answered || matedAfter(row.fen, m + " " + reply);
        ASSERT_TRUE(answered) << row.name << ": " << m << " escapes";
      }
    }
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const UciSearch r = setUpAndSearch(s, positionLine(row.fen, ""), 4);
    ASSERT_TRUE(r.done) << row.name;
    if (!expected.empty()) {
      EXPECT_EQ(r.bestmove, expected) << row.name << ":\n" << shownLines(r.lines);
    }
    if (expected != "0000") {
      EXPECT_TRUE(listHas(legal, r.bestmove)) << row.name << ": " << r.bestmove;
    }
    const UciScore score = lastScore(r);
    EXPECT_EQ(score.found, row.mate) << row.name << ":\n" << shownLines(r.lines);
    if (row.mate) {
      EXPECT_TRUE(score.mate) << row.name << ": " << score.line;
      EXPECT_EQ(score.value, row.moves) << row.name << ": " << score.line;
    }
    finishUci(s, row.name);
  }
}

// A command the engine cannot carry out gets one "info string" line; the
// position stays what it was (a bad position) or at the last legal move (a
// bad move), and the engine answers isready and a later go.
TEST(Uci, BadPositionsAndMovesAreReportedAndLeaveAGoodPosition) {
  struct Row {
    const char* name;
    const char* before;    // moves of an earlier good position from the start, or nullptr for none
    std::string line;
    const char* reply;     // text of the one info string expected
    const char* fen;       // the position that results
    const char* moves;
  };
  const char* const badFen = "bad fen";
  const Row rows[] = {
      {"no kings", "e2e4", "position fen 8/8/8/8/8/8/8/8 w - - 0 1", badFen, kStartFen, "e2e4"},
      {"two white kings", "e2e4", "position fen k7/8/8/8/8/8/8/K1K5 w - - 0 1", badFen, kStartFen, "e2e4"},
      {"too many pieces", "e2e4", "position fen QQQQQQQQ/QQQQQQQQ/8/8/8/8/k7/K7 w - - 0 1", badFen, kStartFen,
       "e2e4"},
      {"a rank of nine squares", "e2e4",
       "position fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", badFen, kStartFen, "e2e4"},
      {"seven ranks", "e2e4", "position fen rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", badFen,
       kStartFen, "e2e4"},
      {"a pawn on the first rank", "e2e4", "position fen 4k3/8/8/8/8/8/8/p3K3 w - - 0 1", badFen, kStartFen,
       "e2e4"},
      {"the side not to move in check", "e2e4", "position fen 4k3/8/8/8/8/8/8/4K2r b - - 0 1",
       "the side not to move is in check", kStartFen, "e2e4"},
      {"no side to move", "e2e4", "position fen 4k3/8/8/8/8/8/8/4K3", badFen, kStartFen, "e2e4"},
      {"an en-passant square of the wrong rank", "e2e4", "position fen 4k3/8/8/8/8/8/8/4K3 w - e3 0 1", badFen,
       kStartFen, "e2e4"},
      {"a castling letter that is none", "e2e4",
       "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkqX - 0 1", badFen, kStartFen, "e2e4"},
      {"garbage", "e2e4", "position fen garbage", badFen, kStartFen, "e2e4"},
      {"an empty FEN", "e2e4", "position fen", badFen, kStartFen, "e2e4"},
      {"a bad FEN before any good position", nullptr, "position fen 8/8/8/8/8/8/8/8 w - - 0 1", badFen,
       kStartFen, ""},
      {"position alone", "e2e4", "position", "position needs startpos or fen", kStartFen, "e2e4"},
      {"neither startpos nor fen", "e2e4", "position somewhere moves e7e5", "position needs startpos or fen",
       kStartFen, "e2e4"},
      {"an illegal move", nullptr, "position startpos moves e2e4 e7e5 e1e3 g1f3", "illegal move e1e3",
       kStartFen, "e2e4 e7e5"},
      {"an unreadable move", nullptr, "position startpos moves e2e4 e7e5 g1f3 zz9 b8c6", "illegal move zz9",
       kStartFen, "e2e4 e7e5 g1f3"},
      {"a move of the side not to move", nullptr, "position startpos moves e7e5", "illegal move e7e5",
       kStartFen, ""},
      {"a promotion letter on a pawn's step", nullptr, "position startpos moves e2e4q", "illegal move e2e4q",
       kStartFen, ""},
      {"a king as the promoted piece", nullptr, "position fen 7k/1P6/8/p7/8/8/8/K7 w - - 0 1 moves b7b8k",
       "illegal move b7b8k", "7k/1P6/8/p7/8/8/8/K7 w - - 0 1", ""},
      {"a move too long to be one", nullptr, "position startpos moves " + std::string(3000, 'e'),
       "illegal move eee", kStartFen, ""},
  };
  for (const Row& row : rows) {
    std::string failure;
    const std::vector<std::string> expected = legalMovesAfter(row.fen, row.moves, &failure);
    ASSERT_EQ(failure, "") << row.name;
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    if (row.before != nullptr) {
      const UciSearch first = setUpAndSearch(s, positionLine(kStartFen, row.before), 1);
      ASSERT_TRUE(first.done) << row.name;
    }
    const size_t from = s.consumed;
    sendText(s, row.line + "\nisready\n");
    ASSERT_TRUE(waitFor(s, "readyok\n")) << row.name << s.output.substr(from);
    const std::vector<std::string> lines = splitLines(s.output.substr(from, s.consumed - from));
    ASSERT_EQ(lines.size(), 2u) << row.name << ":\n" << shownLines(lines);
    EXPECT_EQ(lines[0].rfind("info string ", 0), 0u) << row.name << ": " << lines[0];
    EXPECT_NE(lines[0].find(row.reply), std::string::npos) << row.name << ": " << lines[0];
    const UciSearch r = uciSearch(s, "go depth 2\n");
    ASSERT_TRUE(r.done) << row.name;
    EXPECT_TRUE(listHas(expected, r.bestmove)) << row.name << ": bestmove " << r.bestmove;
    finishUci(s, row.name);
  }
}

TEST(Uci, GoBeforeAnyPositionSearchesTheInitialOne) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const UciSearch r = uciSearch(s, "go depth 2\n");
  ASSERT_TRUE(r.done);
  const std::vector<std::string> notes = infoStrings(r.lines);
  ASSERT_EQ(notes.size(), 1u) << shownLines(r.lines);
  EXPECT_NE(notes[0].find("no position"), std::string::npos) << notes[0];
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, ""), r.bestmove)) << r.bestmove;
  finishUci(s, "go first");
}

// A settings file beside the engine is read, but its echoes are the xboard
// front end's: a UCI session prints none of them. What a GUI sets wins over
// the file, in every new game.
TEST(Uci, ASettingsFileIsReadWithoutPrintingAndOptionsWinOverIt) {
  EngineOptions options;
  options.withSettings = true;
  options.settings =
      "MorVane settings: any text outside a record is skipped\n"
      "*use_bookthinker 1 *use_resign 1 *resign_score 50 *resign_count 3 *time_adjust 100\n"
      "*pawn_value 100 *knight_value 310 *castling_incentive 0 *use_draw_offer 1 *use_insuf_draw 1\n"
      "*use_three_fold_rep 1 *use_fifty_move_rule 1 *use_hashsize 64 *Use_New 1 *Use_Old 1\n"
      "*show_hash_stats 1 *use_coordinates 1 *no_such_key 5\n";
  auto statistics = [](const UciSearch& r) {
    for (const std::string& l : infoStrings(r.lines))
      if (l.find(" nodes (int:") != std::string::npos) return true;
    return false;
  };
  EngineSession s;
  ASSERT_TRUE(startUci(s, options));
  // A lone king against king and queen: the resign and draw settings have
  // their occasions.
  const UciSearch lone = uciSearch(s, "position fen k7/8/8/8/8/8/8/KQ6 b - - 0 1\ngo depth 3\n");
  ASSERT_TRUE(lone.done);
  EXPECT_TRUE(statistics(lone)) << "the file's show_hash_stats:\n" << shownLines(lone.lines);
  EXPECT_TRUE(listHas(legalMovesAfter("k7/8/8/8/8/8/8/KQ6 b - - 0 1", ""), lone.bestmove)) << lone.bestmove;
  const UciSearch bare = uciSearch(s, "position fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1\ngo depth 3\n");
  ASSERT_TRUE(bare.done);
  const UciSearch quiet = uciSearch(s,
                                    "setoption name Show Statistics value false\nucinewgame\n"
                                    "position startpos moves e2e4\ngo depth 3\n");
  ASSERT_TRUE(quiet.done);
  EXPECT_FALSE(statistics(quiet)) << shownLines(quiet.lines);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, "e2e4"), quiet.bestmove)) << quiet.bestmove;
  finishUci(s, "settings file");
}

// A line of 65534 characters before its line end is read; a longer one is
// passed over whole with one info string, not executed in pieces.
TEST(Uci, LinesLongerThanTheBufferAreIgnoredWhole) {
  const std::string command = "position startpos moves e2e4 e7e5";
  struct Row {
    const char* name;
    std::string line;
    bool ignored;
  };
  const Row rows[] = {
      {"65534 characters", command + std::string(65534 - command.size(), ' '), false},
      {"65535 characters", command + std::string(65535 - command.size(), ' '), true},
      {"70000 characters", command + std::string(70000 - command.size(), ' '), true},
      {"a move list of 80000 characters", "position startpos moves" + [] {
         std::string m;
         while (m.size() < 80000) m += " g1f3 g8f6 f3g1 f6g8";
         return m;
       }(), true},
  };
  for (const Row& row : rows) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    ASSERT_TRUE(setUpAndSearch(s, "position startpos moves e2e4", 1).done);
    const size_t from = s.consumed;
    sendText(s, row.line + "\nisready\n");
    ASSERT_TRUE(waitFor(s, "readyok\n")) << row.name;
    const std::vector<std::string> lines = splitLines(s.output.substr(from, s.consumed - from));
    if (row.ignored) {
      ASSERT_EQ(lines.size(), 2u) << row.name << ":\n" << shownLines(lines);
      EXPECT_NE(lines[0].find("info string line longer than"), std::string::npos) << row.name << ": " << lines[0];
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{"readyok"}) << row.name;
    }
    const UciSearch r = uciSearch(s, "go depth 2\n");
    ASSERT_TRUE(r.done) << row.name;
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, row.ignored ? "e2e4" : "e2e4 e7e5"), r.bestmove))
        << row.name << ": bestmove " << r.bestmove;
    finishUci(s, row.name);
  }
}

// A game of 312 plies, knights going out and back between pawn steps (so no
// rule ends it): the whole list is read; a list beyond the game record's
// 3000 plies stops there with an info string.
TEST(Uci, LongMoveListsAreReadToTheGameRecordsEnd) {
  std::string game;
  int plies = 0;
  for (char file = 'a'; file <= 'f'; ++file) {
    for (int step = 1; step <= 2; ++step) {
      game += std::string(" ") + file + char('1' + step) + file + char('2' + step);
      game += std::string(" ") + file + char('8' - step) + file + char('7' - step);
      for (int i = 0; i < 6; ++i) game += " g1h3 g8h6 h3g1 h6g8";
      plies += 26;
    }
  }
  game.erase(0, 1);
  std::string shuffles;
  for (int i = 0; i < 751; ++i) shuffles += i == 0 ? "g1f3 g8f6 f3g1 f6g8" : " g1f3 g8f6 f3g1 f6g8";
  struct Row {
    const char* name;
    std::string moves;
    std::string played;  // the moves the position is made of
    const char* reply;   // the info string expected, or ""
  };
  const Row rows[] = {
      {"312 plies", game, game, ""},
      {"3004 plies", shuffles, shuffles.substr(0, 3000 * 5 - 1), "game too long"},
  };
  ASSERT_EQ(plies, 312);
  for (const Row& row : rows) {
    std::string failure;
    const std::vector<std::string> expected = legalMovesAfter(kStartFen, row.played, &failure);
    ASSERT_EQ(failure, "") << row.name;
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const UciSearch r = setUpAndSearch(s, "position startpos moves " + row.moves, 3);
    ASSERT_TRUE(r.done) << row.name;
    const std::vector<std::string> notes = infoStrings(r.lines);
    if (row.reply[0] == '\0') {
      EXPECT_TRUE(notes.empty()) << row.name << ":\n" << shownLines(notes);
    } else {
      ASSERT_EQ(notes.size(), 1u) << row.name << ":\n" << shownLines(r.lines);
      EXPECT_NE(notes[0].find(row.reply), std::string::npos) << notes[0];
    }
    EXPECT_TRUE(listHas(expected, r.bestmove)) << row.name << ": bestmove " << r.bestmove;
    finishUci(s, row.name);
  }
}

TEST(Uci, BadOptionsAreReportedAndChangeNothing) {
  struct Row {
    const char* line;
    const char* reply;
  };
  const Row rows[] = {
      {"setoption name Foo value 3", "unknown option \"Foo\""},
      {"setoption name Hash value abc", "takes a number"},
      {"setoption name Hash value", "takes a number"},
      {"setoption name Show Statistics value maybe", "true or false"},
      {"setoption name Keep Method value Newest", "has no value"},
      {"setoption value 3", "unknown option"},
      {"setoption", "unknown option"},
  };
  for (const Row& row : rows) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    const size_t from = s.consumed;
    sendText(s, std::string(row.line) + "\nisready\n");
    ASSERT_TRUE(waitFor(s, "readyok\n")) << row.line;
    const std::vector<std::string> lines = splitLines(s.output.substr(from, s.consumed - from));
    if (row.reply[0] == '\0') {
      EXPECT_EQ(lines, std::vector<std::string>{"readyok"}) << row.line;
    } else {
      ASSERT_EQ(lines.size(), 2u) << row.line << ":\n" << shownLines(lines);
      EXPECT_EQ(lines[0].rfind("info string ", 0), 0u) << lines[0];
      EXPECT_NE(lines[0].find(row.reply), std::string::npos) << lines[0];
    }
    const UciSearch r = uciSearch(s, "position startpos moves e2e4\ngo depth 3\n");
    ASSERT_TRUE(r.done) << row.line;
    EXPECT_EQ(lastIteration(r).depth, 3) << row.line << ":\n" << shownLines(r.lines);
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, "e2e4"), r.bestmove)) << row.line;
    finishUci(s, row.line);
  }
}

// An option that a game's set-up applies (piece values, the keep method)
// sets the game up again, in the position given: the search after it plays
// for the side to move there, not from the initial position.
TEST(Uci, SetoptionBetweenPositionAndGoKeepsThePosition) {
  struct Row {
    const char* option;
    const char* fen;
    const char* moves;
  };
  const Row rows[] = {
      {"Pawn Value value 80", kStartFen, "d2d4"},
      {"Keep Method value Deep", kStartFen, "e2e4 e7e5 g1f3"},
      {"Queen Value Endgame value 950", "4k3/8/8/8/8/8/2q5/5K2 b - - 0 1", ""},
      {"Rook Value value 520", "4k3/8/8/8/8/8/3r4/R3K3 w Q - 0 1", "e1d2 e8d8"},
  };
  for (const Row& row : rows) {
    const std::string what = std::string(row.option) + " after " + positionLine(row.fen, row.moves);
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    // The game is under way: the option comes between its position and go.
    ASSERT_TRUE(setUpAndSearch(s, "position startpos", 1).done) << what;
    const UciSearch r = uciSearch(s, positionLine(row.fen, row.moves) + "\nsetoption name " + row.option +
                                         "\ngo depth 3\n");
    ASSERT_TRUE(r.done) << what;
    EXPECT_TRUE(infoStrings(r.lines).empty()) << what << ":\n" << shownLines(r.lines);
    EXPECT_TRUE(listHas(legalMovesAfter(row.fen, row.moves), r.bestmove)) << what << ": bestmove " << r.bestmove;
    // The next position command still continues the same game.
    const UciSearch next = setUpAndSearch(s, positionLine(row.fen, row.moves), 2);
    ASSERT_TRUE(next.done) << what;
    EXPECT_TRUE(listHas(legalMovesAfter(row.fen, row.moves), next.bestmove)) << what << ": " << next.bestmove;
    finishUci(s, what);
  }
}

// "Show Statistics" reports how full the table is; filled / fraction is the
// table's size, the largest of the engine's sizes within the megabytes asked
// for (entries of 20 bytes), also when the size changes during a game.
TEST(Uci, HashSetsTheTableSizeAndClearHashEmptiesIt) {
  struct Row {
    int megabytes;
    double entries;
  };
  const Row rows[] = {{1, 65536}, {10, 524288}, {64, 1048576}};
  auto tableEntries = [](const UciSearch& r, double& estimate) {
    for (const std::string& l : r.lines) {
      unsigned long filled = 0;
      double percent = 0;
      if (sscanf(l.c_str(), "info string table %lu filled (%lf%%)", &filled, &percent) == 2 && percent > 0) {
        estimate = filled * 100.0 / percent;
        return true;
      }
    }
    return false;
  };
  for (bool duringGame : {false, true}) {
    for (const Row& row : rows) {
      const std::string what = std::to_string(row.megabytes) + " MB" + (duringGame ? " during a game" : "");
      EngineSession s;
      ASSERT_TRUE(startUci(s));
      sendText(s, "setoption name Show Statistics value true\n");
      const std::string hash = "setoption name Hash value " + std::to_string(row.megabytes) + "\n";
      if (!duringGame) sendText(s, hash);
      const UciSearch first = uciSearch(s, "position startpos moves e2e4\ngo depth 5\n");
      ASSERT_TRUE(first.done) << what;
      if (duringGame) sendText(s, hash);
      const UciSearch r = uciSearch(s, "position startpos moves e2e4 e7e5\ngo depth 5\n");
      ASSERT_TRUE(r.done) << what;
      double estimate = 0;
      ASSERT_TRUE(tableEntries(r, estimate)) << what << ":\n" << shownLines(r.lines);
      EXPECT_NEAR(estimate / row.entries, 1.0, 0.05) << what << ": about " << estimate << " entries";
      EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, "e2e4 e7e5"), r.bestmove)) << what;
      finishUci(s, what);
    }
  }

  EngineSession s;
  ASSERT_TRUE(startUci(s));
  sendText(s, "setoption name Show Statistics value true\n");
  ASSERT_TRUE(uciSearch(s, "position startpos\ngo depth 4\n").done);
  const UciSearch kept = uciSearch(s, "position startpos moves e2e4\ngo depth 1\n");
  const std::vector<std::string> keptNotes = infoStrings(kept.lines);
  ASSERT_FALSE(keptNotes.empty()) << shownLines(kept.lines);
  EXPECT_EQ(keptNotes[0].find("info string 0 positions"), std::string::npos) << keptNotes[0];
  EXPECT_NE(keptNotes[0].find(" positions in the table"), std::string::npos) << keptNotes[0];
  const UciSearch cleared = uciSearch(s, "setoption name Clear Hash\nposition startpos moves e2e4\ngo depth 1\n");
  const std::vector<std::string> clearedNotes = infoStrings(cleared.lines);
  ASSERT_FALSE(clearedNotes.empty()) << shownLines(cleared.lines);
  EXPECT_EQ(clearedNotes[0], "info string 0 positions in the table");
  finishUci(s, "clear hash");
}

}  // namespace

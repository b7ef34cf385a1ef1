// The board diagram, placing pieces while editing, and taking moves back.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "board/edit.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/scoretables.h"
#include "driver/xboardtext.h"
#include "eval/pst.h"
#include "tests/support/capture.h"
#include "tests/support/engine.h"

namespace {

// Each test puts the shared position into a known state, runs a front-end routine with standard
// output captured, and compares the printed text exactly. The board diagram, the replies to piece
// texts and the take-back messages are checked this way, and the position itself is then read to
// confirm what the text claims. Moves are played through the real generator, so the game record
// that take-back walks through is built as in a game.
std::string captured(void (*action)(const char*), const char* text) {
  return capturedOutput([&] { action(text); });
}

// The front end's reply to a piece text.
std::string placed(const char* text) {
  // The placing runs inside the capture as well, so anything it printed itself would show up in
  // the compared text; success is an empty string.
  return capturedOutput([&] { printPlaceResult(placePieceText(text), text); });
}

std::string diagram() { return capturedOutput(displayBoard); }

std::string keyText() {
  char text[40];
  // The low 32 bits come first, without padding: a key of 0x0000000200000001 gives "(1,2)". The
  // key is looked up by gamePly, so this must be called after the move whose diagram is being
  // compared.
  snprintf(text, sizeof text, "(%lx,%lx)", static_cast<unsigned long>(pos.hashKey[pos.gamePly] & 0xFFFFFFFFu),
           static_cast<unsigned long>(pos.hashKey[pos.gamePly] >> 32));
  return text;
}

// Plays the legal move from -> to; false when there is none.
bool play(Square from, Square to) {
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  bool found = false;
  // Stops at the first match. Promotions share their from and to squares, so the first one
  // generated would be played.
  for (int i = 0; i < count && !found; ++i) {
    if (list[i].from == from && list[i].to == to) {
      makeMove(list[i]);
      found = true;
    }
  }
  // Released after makeMove has read its move from the list, and not at all when nothing was
  // generated.
  if (count > 0) releaseMoveList(list);
  return found;
}

// Ranks 8 to 5 look the same before and after e2-e4, so both diagrams share this text. Colons fill
// the light squares, and lower case marks Black's pieces.
const std::string kInitialRanks =
    "+--------------------------+\n"
    "8 |:r: n :b: q :k: b :n: r |\n"
    "7 | p :p: p :p: p :p: p :p:|\n"
    "6 |:::   :::   :::   :::   |\n"
    "5 |   :::   :::   :::   :::|\n";

TEST(Display, InitialPositionAndAfterE2E4) {
  setUpBoard();
  // Building the tables prints to standard output, so it happens outside the captured diagram.
  buildEvalTables();
  // 6980 is one side's full material with the king: 8*80 + 2*300 + 2*320 + 2*500 + 900 + 3200.
  EXPECT_EQ(diagram(), "WTM\tWS WL BS BL 6980+384 6980+336\t" + keyText() + "\n" + kInitialRanks +
                           "4 |:::   :::   :::   :::   |\n"
                           "3 |   :::   :::   :::   :::|\n"
                           "2 |:P: P :P: P :P: P :P: P |\n"
                           "1 | R :N: B :Q: K :B: N :R:|\n"
                           "+--------------------------+\n"
                           "    A  B  C  D  E  F  G  H\n");
  ASSERT_TRUE(play(makeSquare(5, 2), makeSquare(5, 4)));
  pos.positionalScore[White] = -17;  // the sign is printed apart from the magnitude
  // The double step adds the en passant square e3 after the side to move, while both material sums
  // stay at 6980.
  EXPECT_EQ(diagram(), "BTM\te3\tWS WL BS BL 6980-17 6980+336\t" + keyText() + "\n" + kInitialRanks +
                           "4 |:::   :::   :P:   :::   |\n"
                           "3 |   :::   :::   :::   :::|\n"
                           "2 |:P: P :P: P ::: P :P: P |\n"
                           "1 | R :N: B :Q: K :B: N :R:|\n"
                           "+--------------------------+\n"
                           "    A  B  C  D  E  F  G  H\n");
}

TEST(Display, RightsAreListedInTheirOrderOnly) {
  setUpBoard();
  ASSERT_TRUE(loadFen("r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1"));
  // Ten characters reach just past the last right, so a further right in the list would fail the
  // comparison.
  EXPECT_EQ(diagram().substr(0, 10), "WTM\tWS BL ");
}

TEST(Display, PlacePieceTextChecksColourPieceAndSquare) {
  struct Case {
    const char* text;
    const char* reply;
    Square square;
    PieceCode piece;  // what the square then holds
  };
  const Square e2 = makeSquare(5, 2), d1 = makeSquare(4, 1), f6 = makeSquare(6, 6);
  // A code is the piece bit plus 1 for White: "wqd1" gives 32 + 1 = 33, while Black's knight is
  // plain 4. Without a piece letter a pawn is meant. In refused rows e2 is simply a square that
  // must stay empty.
  const Case cases[] = {
      {"Wpe2", "", e2, 3},
      {"We2", "", e2, 3},
      {"wqd1", "", d1, 33},
      {"BNf6", "", f6, 4},
      {"bKf6", "", f6, 64},
      {"Xe2", "ERROR: Unknown color in piece 'Xe2'\n", e2, 0},
      {"Wze2", "ERROR: unknown piece in piece 'Wze2'\n", e2, 0},
      {"Wpe9", "ERROR: wrong square in piece 'Wpe9'\n", e2, 0},
      {"Wpi2", "ERROR: wrong square in piece 'Wpi2'\n", e2, 0},
      {"Wp@2", "ERROR: wrong square in piece 'Wp@2'\n", e2, 0},
      {"Wp", "ERROR: wrong square in piece 'Wp'\n", e2, 0},  // too short: no square
      {"W", "ERROR: unknown piece in piece 'W'\n", e2, 0},
      {"", "ERROR: Unknown color in piece ''\n", e2, 0},
  };
  for (const Case& c : cases) {
    setUpBoard();
    clearPosition();
    EXPECT_EQ(placed(c.text), c.reply) << c.text;
    EXPECT_EQ(pos.board[c.square], c.piece) << c.text;
    // The total over both colours shows that a refused text left no piece list entry behind
    // either.
    EXPECT_EQ(pos.pieceCount[White] + pos.pieceCount[Black], c.piece ? 1 : 0) << c.text;
  }
  setUpBoard();
  clearPosition();
  placePieceText("Wke1");
  EXPECT_EQ(pos.kingSquare[White], makeSquare(5, 1));
  EXPECT_EQ(placed("Bpe1"), "ERROR: wrong square in piece 'Bpe1'\n") << "occupied";
}

TEST(Display, PlacePieceTextRefusesASeventeenthPiece) {
  setUpBoard();
  clearPosition();
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 2; ++rank) {
      const char text[5] = {'W', 'P', static_cast<char>('a' + file - 1), static_cast<char>('0' + rank), 0};
      EXPECT_EQ(placed(text), "") << text;
    }
  }
  EXPECT_EQ(pos.pieceCount[White], 16);
  // The square a3 is free, yet a full side gets the same reply as a bad square.
  EXPECT_EQ(placed("WPa3"), "ERROR: wrong square in piece 'WPa3'\n");
  EXPECT_EQ(pos.pieceCount[White], 16);
  EXPECT_EQ(pos.board[makeSquare(1, 3)], 0);
  EXPECT_EQ(placed("BPa3"), "") << "the other colour still has room";
}

TEST(Display, TakeBackCountsAndNumbersMoves) {
  setUpBoard();
  EXPECT_EQ(captured(takeBack, ""), "ERROR: no moves to take back\n");
  ASSERT_TRUE(play(makeSquare(5, 2), makeSquare(5, 4)));
  ASSERT_TRUE(play(makeSquare(5, 7), makeSquare(5, 5)));
  // These counts undo nothing and print nothing; 65536 behaves like 0 although it exceeds the
  // moves on record.
  for (const char* nothing : {"0", "-1", "abc", "65536"}) {
    EXPECT_EQ(captured(takeBack, nothing), "") << nothing;
    EXPECT_EQ(pos.gamePly, 2) << nothing;
  }
  // Three is more than the two moves played, so take-back stops at the start of the game, newest
  // move first.
  EXPECT_EQ(captured(takeBack, "3"), "Undoing move 1... e7-e5 \nUndoing move 1. e2-e4 \n");
  EXPECT_EQ(pos.gamePly, 0);
  ASSERT_TRUE(play(makeSquare(5, 2), makeSquare(5, 4)));
  EXPECT_EQ(captured(takeBack, ""), "Undoing move 1. e2-e4 \n");

  // A game that began with Black to move counts Black's move as the first.
  ASSERT_TRUE(loadFen("4k3/4p3/8/8/8/8/4P3/4K3 b - - 0 1"));
  ASSERT_TRUE(play(makeSquare(5, 7), makeSquare(5, 5)));
  ASSERT_TRUE(play(makeSquare(5, 2), makeSquare(5, 4)));
  EXPECT_EQ(captured(takeBack, "2"), "Undoing move 2. e2-e4 \nUndoing move 1... e7-e5 \n");
}

}  // namespace

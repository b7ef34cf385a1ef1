// Move text: the display form of moves and the recognition of move input.
#include <gtest/gtest.h>

#include <string>

#include "board/makemove.h"
#include "board/moveinput.h"
#include "board/movetext.h"
#include "board/position.h"
#include "config/settings.h"
#include "core/gamestate.h"
#include "driver/xboardtext.h"
#include "tests/support/capture.h"
#include "tests/support/engine.h"

namespace {

class MoveText : public ::testing::Test {
 protected:
  void SetUp() override { freshRecords(); }
  void TearDown() override { freshRecords(); }
  // The settings and flags the texts read, as a fresh process has them.
  static void freshRecords() {
    settings = Settings{};
    game = GameFlags{};
    pos.castleBonusRaisedAt = 0;
    // A flag outside settings and game that the parser clears when it uses it up, so it has to be
    // reset on its own.
    ignoreFirstEmptyMove = 0;
  }
};

// Parses text, with the console's error line for it in printed.
MoveInput parseAndReply(const char* text, std::string& printed) {
  MoveInput input{};
  // Both calls run inside the capture, so printed holds anything parseMove writes as well as the
  // error line. The result comes out through the reference capture, because capturedOutput returns
  // the text.
  printed = capturedOutput([&] {
    input = parseMove(text);
    printMoveInputError(input, text);
  });
  return input;
}

constexpr const char* kCastleFen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

// Each case is checked twice: the text formatted before the move is made, and the text the record
// gives back afterwards under changed flags and letters.
TEST_F(MoveText, Formats) {
  struct FormatCase {
    const char* name;
    const char* fen;
    Colour engine;
    uint8_t force;
    const char* move;
    // The usual form is seven characters wide: piece letter or blank, from-square, dash or x,
    // to-square, and promotion letter or blank. The blanks belong to the expected text.
    const char* text;
    char mark;
  };
  const FormatCase cases[] = {
      {"knight", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Black, 0, "g1f3", "Ng1-f3 ", '-'},
      {"pawn step", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Black, 0, "e2e4", " e2-e4 ", '-'},
      {"promotion", "7k/4P3/8/8/8/8/8/K7 w - - 0 1", Black, 0, "e7e8q", " e7-e8Q", '-'},
      {"under-promotion", "7k/4P3/8/8/8/8/8/K7 w - - 0 1", Black, 0, "e7e8n", " e7-e8N", '-'},
      {"own capture", "4k3/8/8/1p6/8/8/8/4KB2 w - - 0 1", White, 0, "f1b5", "Bf1xb5 ", 'x'},
      {"own capture in force mode", "4k3/8/8/1p6/8/8/8/4KB2 w - - 0 1", White, 1, "f1b5", "Bf1-b5 ", '-'},
      {"opponent's capture", "4k3/8/8/1p6/8/8/8/4KB2 w - - 0 1", Black, 0, "f1b5", "Bf1-b5 ", '-'},
      {"opponent's en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", Black, 0, "e5d6", " e5-d6 ", '-'},
      {"own short castling", kCastleFen, White, 0, "e1g1", "  O-O  ", '-'},
      {"own long castling", kCastleFen, White, 0, "e1c1", " O-O-O ", '-'},
      {"opponent's short castling", kCastleFen, Black, 0, "e1g1", "  0-0  ", '-'},
      {"opponent's long castling", kCastleFen, Black, 0, "e1c1", " 0-0-0 ", '-'},
      {"force, opponent short, engine Black", kCastleFen, Black, 1, "e1g1", "  e1-g1  ", '-'},
      {"force, opponent long, engine Black", kCastleFen, Black, 1, "e1c1", " e1-c1 ", '-'},
      {"force, opponent short, engine White", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", White, 1, "e8g8",
       "  e8-g8  ", '-'},
      {"force, own castling as a king move", kCastleFen, White, 1, "e1g1", "Ke1-g1 ", '-'},
  };
  for (const FormatCase& c : cases) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    game.engineSide = c.engine;
    game.forceMode = c.force;
    // The longest form, the opponent's short castling in force mode, has nine characters and fills
    // the buffer exactly with its terminator.
    char text[10];
    formatMoveText(findMove(c.move), text);
    EXPECT_STREQ(text, c.text) << c.name;
    // formatMoveText leaves this global behind. It depends on the side and on force mode, not on
    // the move: after the engine's own short castling it is 'x' although the text contains no x.
    EXPECT_EQ(captureMark, c.force || c.engine != pos.sideToMove ? '-' : 'x') << c.name;

    // The game record writes its text only when it is read: it must still
    // be the text of the moment the move was made, whatever changed since.
    makeMove(findMove(c.move));
    // Engine side, force mode and letters are all changed after the move. A record that looked at
    // them only on reading would give O-O as 0-0, or show a question mark for the knight.
    game.engineSide = static_cast<Colour>(1 - c.engine);
    game.forceMode = c.force ? 0 : 1;
    pieceLetter[knightBit | White] = pieceLetter[bishopBit | White] = pieceLetter[queenBit | White] = '?';
    char recorded[10];
    // Moves are recorded from 0, so the last one made is at gamePly - 1.
    recordedMoveText(static_cast<uint16_t>(pos.gamePly - 1), recorded);
    // The letter table is shared, so it is rebuilt before the next case formats with it.
    setPieceLetters();
    EXPECT_STREQ(recorded, c.text) << c.name << ": recorded";
  }
}

TEST_F(MoveText, RecordKeepsTheLettersOfTheMoveInput) {
  // The move input matches with letters of its own (none for pieces): a
  // typed move is recorded, and taken back, with those.
  ASSERT_TRUE(setUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
  game.engineSide = Black;
  game.forceMode = 1;
  // Plays the move as well as parsing it, which is why gamePly is 1 on the next line.
  parseMove("g1f3");
  ASSERT_EQ(pos.gamePly, 1);
  char recorded[10];
  recordedMoveText(0, recorded);
  // The knight's place is blank because the text keeps the letters in force while the parser made
  // the move. The table itself has its N back by then.
  EXPECT_STREQ(recorded, " g1-f3 ");
  EXPECT_EQ(pieceLetter[knightBit | White], 'N') << "letters restored";
}

struct ParseCase {
  const char* name;
  const char* fen;
  uint8_t force;
  Colour engine;
  // A std::string because some inputs are built at a given length, such as 600 times the letter z.
  std::string input;
  const char* played;   // coordinate of the move made, "" for none
  // The ambiguous-move error shows the text as the parser rewrote it: two characters, a dash, two
  // more. Nf3 is printed as Nf-3, and e2-e4 in force mode as e2--e.
  std::string output;   // exact text printed
  int scoreChange;      // castlingScoreShift: what the driver adds to bestScore
};

// Must stay above kParse, which stores its c_str() pointer: objects in one file are initialised in
// the order of their definition. The string may not be changed afterwards.
const std::string kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string kPromotion = "7k/4P3/8/8/8/8/8/K7 w - - 0 1";

// With the bonus at 80, scoreChange comes in steps of 80: e1g1 expects one step, e1c1 two, and
// e1g1 without the K right one. The sign is negative with the engine as Black and positive as
// White. Rows in dash form or force mode expect 0.
const ParseCase kParse[] = {
    {"coordinate, both rights checked", kStart.c_str(), 0, Black, "e2e4", "e2e4", "", -160},
    {"dash form", kStart.c_str(), 0, Black, "e2-e4", "e2e4", "", 0},
    {"prefix picks the first move", kStart.c_str(), 0, Black, "e2", "e2e3", "", -160},
    {"knight", kStart.c_str(), 0, Black, "g1f3", "g1f3", "", -160},
    {"force mode coordinate", kStart.c_str(), 1, Black, "e2e4", "e2e4", "", 0},
    {"force mode mangles the dash form", kStart.c_str(), 1, Black, "e2-e4", "",
     "Error (ambiguous move): e2--e\n", 0},
    {"algebraic is not accepted", kStart.c_str(), 0, Black, "Nf3", "", "Error (ambiguous move): Nf-3\n", -160},
    {"illegal move", kStart.c_str(), 0, Black, "e2e5", "", "Error (ambiguous move): e2-e5\n", -160},
    {"empty text", kStart.c_str(), 0, Black, "", "", "Error: (move required)\n", 0},
    {"empty text in force mode", kStart.c_str(), 1, Black, "", "", "Error: (move required)\n", 0},
    {"over-long text is cut safely", kStart.c_str(), 0, Black, std::string(600, 'z'), "",
     "Error (ambiguous move): zz-zz\n", -160},
    {"over-long move text", kStart.c_str(), 0, Black, "e2e4" + std::string(400, ' '), "e2e4", "", -160},
    {"own capture needs the x form", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 0, White, "e4d5", "",
     "Error (ambiguous move): e4-d5\n", 0},
    {"opponent's capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 0, Black, "e4d5", "e4d5", "", 0},
    // Promotion letters are honoured, in and out of force mode.
    {"no letter promotes to a queen", kPromotion.c_str(), 0, Black, "e7e8", "e7e8q", "", 0},
    {"q", kPromotion.c_str(), 0, Black, "e7e8q", "e7e8q", "", 0},
    {"n", kPromotion.c_str(), 0, Black, "e7e8n", "e7e8n", "", 0},
    {"R", kPromotion.c_str(), 0, Black, "e7e8R", "e7e8r", "", 0},
    {"b", kPromotion.c_str(), 0, Black, "e7e8b", "e7e8b", "", 0},
    {"dash form with n", kPromotion.c_str(), 0, Black, "e7-e8n", "e7e8n", "", 0},
    {"force mode n", kPromotion.c_str(), 1, Black, "e7e8n", "e7e8n", "", 0},
    {"force mode r", kPromotion.c_str(), 1, Black, "e7e8r", "e7e8r", "", 0},
    // Castling by king move.
    {"short castling", kCastleFen, 0, Black, "e1g1", "e1g1", "", -80},
    {"long castling", kCastleFen, 0, Black, "e1c1", "e1c1", "", -160},
    {"short castling in force mode", kCastleFen, 1, Black, "e1g1", "e1g1", "", 0},
    {"black long castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 0, White, "e8c8", "e8c8", "", 160},
    {"castling text without the right", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", 0, Black, "e1g1", "",
     "Error (ambiguous move): e1-g1\n", -80},
};

TEST_F(MoveText, ParseMoveForms) {
  for (const ParseCase& c : kParse) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    game.forceMode = c.force;
    game.engineSide = c.engine;
    settings.castleBonus = 80;
    // An earlier row may have castled and raised the bonus, which would change the score shifts
    // expected here.
    pos.castleBonusRaisedAt = 0;
    ignoreFirstEmptyMove = 0;
    const uint64_t keyBefore = pos.hashKey[0];
    std::string printed;
    const MoveInput input = parseAndReply(c.input.c_str(), printed);
    EXPECT_EQ(printed, c.output) << c.name;
    EXPECT_EQ(input.castlingScoreShift, c.scoreChange) << c.name;
    // An empty played string marks a row whose input must be refused.
    if (*c.played) {
      ASSERT_EQ(pos.gamePly, 1) << c.name;
      EXPECT_EQ(coordinate(pos.gameMoves[0]), c.played) << c.name;
      EXPECT_EQ(input.outcome, inputPlayed) << c.name;
    } else {
      EXPECT_EQ(pos.gamePly, 0) << c.name;
      // Refused input must leave the position alone: no ply is added and the key is the one from
      // before the parse.
      EXPECT_EQ(pos.hashKey[0], keyBefore) << c.name;
      // Only "not played" is asked for, since the refused rows end differently: some need a move,
      // others are ambiguous. The printed text tells them apart.
      EXPECT_NE(input.outcome, inputPlayed) << c.name;
    }
    // parseMove works with its own letters, so they have to be put back on the refusing paths as
    // well as after a move.
    EXPECT_EQ(pieceLetter[knightBit | White], 'N') << c.name << ": letters restored";
    EXPECT_EQ(pieceLetter[pawnBit], 'p') << c.name << ": letters restored";
  }
}

TEST_F(MoveText, FirstEmptyMoveAfterNewGameIsIgnored) {
  setUpBoard();
  game.forceMode = 0;
  ignoreFirstEmptyMove = 1;
  std::string first, second;
  // The first empty text uses up the flag and passes silently. The second, with nothing else
  // changed, is an error.
  EXPECT_EQ(parseAndReply("", first).outcome, inputPassedOver);
  EXPECT_EQ(parseAndReply("", second).outcome, inputMoveRequired);
  // Joined, the two outputs must hold a single message.
  EXPECT_EQ(first + second, "Error: (move required)\n");
  EXPECT_EQ(ignoreFirstEmptyMove, 0);
}

TEST_F(MoveText, GameTooLongIsRefused) {
  setUpBoard();
  game.forceMode = 0;
  // Walk the record up to its limit with knight moves back and forth.
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  // Four knight moves lead back to the start, so the cycle can repeat up to any limit without
  // running out of legal moves.
  for (int i = 0; pos.gamePly < kMaxGamePlies; ++i) makeMove(findMove(cycle[i % 4]));
  std::string printed;
  EXPECT_EQ(parseAndReply("e2e4", printed).outcome, inputGameTooLong);
  // The text is echoed as typed, without the inserted dash that the ambiguous-move error shows.
  EXPECT_EQ(printed, "Error (game too long): e2e4\n");
  EXPECT_EQ(pos.gamePly, kMaxGamePlies);
}

}  // namespace

namespace {

// The coordinate form of the moves a GUI reads and sends: castling as the
// king's two-square step, the promoted piece's letter, en passant as the
// pawn's own squares; the null move for none.
TEST(CoordinateText, SpecialMovesAndNone) {
  struct Case {
    const char* fen;
    uint8_t flags;         // the move of the list with these flags
    PieceCode promotion;   // and this promotion kind, 0 for none
    const char* expected;
  };
  const Case kCases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", flagCastleShort, 0, "e1g1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", flagCastleLong, 0, "e1c1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", flagCastleLong, 0, "e8c8"},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", flagPromotion, knightBit, "a7a8n"},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", flagPromotion, rookBit, "a2a1r"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", flagEnPassant, 0, "e5d6"},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.fen;
    bool found = false;
    for (const Move& m : legalMoves()) {
      // A promotion flag alone fits every promotion of the pawn, so the kind bit selects one; with
      // promotion 0 this second test is skipped.
      if (!(m.flags & c.flags) || (c.promotion && !(m.promotion & c.promotion))) continue;
      char text[8];
      coordinateText(m, text);
      EXPECT_STREQ(text, c.expected) << c.fen;
      found = true;
      break;
    }
    // Without this a case whose move is missing from the list would pass with nothing compared.
    EXPECT_TRUE(found) << c.fen << ": no such move";
  }
  char text[8];
  // A value-initialised Move stands for "no move" and has to give the null move text, not squares.
  coordinateText(Move{}, text);
  EXPECT_STREQ(text, "0000");
}

}  // namespace

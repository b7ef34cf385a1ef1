// makeMove / unmakeMove: record entries, keys, rights, scores and lists.
#include <gtest/gtest.h>

#include <cstring>

#include "board/consistency.h"
#include "board/integrity.h"
#include "board/keytables.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/position.h"
#include "board/scoretables.h"
#include "config/settings.h"
#include "driver/options.h"
#include "core/gamestate.h"
#include "eval/pst.h"
#include "tests/support/capture.h"
#include "tests/support/engine.h"

namespace {

// findMove looks the text up in the position as it stands, so the moves of a test must be played
// in game order, each for the side then to move.
void play(const char* text) { makeMove(findMove(text)); }

// The castling bonus and the engine's side as a fresh process has them, before
// and after each test.
class MakeMove : public ::testing::Test {
 protected:
  void SetUp() override { freshRecords(); }
  void TearDown() override { freshRecords(); }
  static void freshRecords() {
    // settings, game and pos are globals that outlive a test. The raise marker sits in pos rather
    // than in settings, so replacing settings does not clear it and it needs a line of its own.
    settings = Settings{};
    game = GameFlags{};
    pos.castleBonusRaisedAt = 0;
  }
};

// The record arrays are indexed by ply: entry 0 is the set-up position and entry n the state after
// n moves. hashKey[1] is therefore the key after e2e4, while hashKey[0] stays as it was.
TEST_F(MakeMove, DoubleStepRecordAndKey) {
  setUpBoard();
  const Square e2 = squareOf("e2"), e4 = squareOf("e4");
  const uint64_t start = pos.hashKey[0];
  play("e2e4");
  EXPECT_EQ(pos.gamePly, 1);
  // 69 is e3, the square the pawn passed over: a square is 16 * (rank + 1) + file, here 16 * 4 +
  // 5.
  EXPECT_EQ(pos.epSquare[1], 69);
  EXPECT_EQ(pos.castleRights[1], 15);
  // A pawn move cannot be reversed, so ply 1 names itself. The knight move that follows keeps the
  // 1.
  EXPECT_EQ(pos.lastIrreversible[1], 1);
  EXPECT_EQ(pos.lastMoveTo, e4);
  // The key is updated by XOR: the pawn out of e2 and into e4, the key of the e-file (5), and
  // movedHash for the change of side.
  const uint64_t afterE4 = start ^ pawnHashTable[White][e2] ^ pawnHashTable[White][e4] ^
                           enPassantHashTable[5] ^ movedHash;
  EXPECT_EQ(pos.hashKey[1], afterE4);

  play("g8f6");
  EXPECT_EQ(pos.epSquare[2], noEpSquare);
  EXPECT_EQ(pos.lastIrreversible[2], 1);
  // XORing a key a second time removes it. afterE4 already holds the e-file key and movedHash, so
  // both drop out here: no en-passant square is left and White is to move again.
  EXPECT_EQ(pos.hashKey[2], afterE4 ^ enPassantHashTable[5] ^ knightHashTable[Black][squareOf("g8")] ^
                            knightHashTable[Black][squareOf("f6")] ^ movedHash);

  // e7e5 instead: the e-file en-passant key appears once (the new square), no movedHash.
  unmakeMove();
  // The take-back returns to ply 1, so this move writes entry 2 again. Across both moves the
  // e-file key is applied three times, which leaves one, and movedHash twice, which leaves none.
  play("e7e5");
  EXPECT_EQ(pos.hashKey[2], start ^ pawnHashTable[White][e2] ^ pawnHashTable[White][e4] ^
                            pawnHashTable[Black][squareOf("e7")] ^ pawnHashTable[Black][squareOf("e5")] ^
                            enPassantHashTable[5]);
  EXPECT_EQ(pos.epSquare[2], squareOf("e6"));
}

TEST_F(MakeMove, KnightsOutAndBackRestoreTheKey) {
  setUpBoard();
  const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (const char* m : moves) play(m);
  // All pieces are home, and the four uses of movedHash cancel in pairs. With no irreversible move
  // in between, entry 0 can still be recognised as a repetition of entry 4.
  EXPECT_EQ(pos.hashKey[4], pos.hashKey[0]);
  EXPECT_EQ(pos.lastIrreversible[4], 0);
}

TEST_F(MakeMove, CastlingRightsFollowTheCorners) {
  struct RightsCase {
    const char* name;
    const char* fen;
    const char* move;
    // The whole mask that remains after the move, not the rights that were lost.
    uint8_t rightsAfter;
  };
  // A right goes when its king or rook leaves home and also when its rook is captured there. h1h8
  // does both at once: it vacates h1 (WS) and takes on h8 (BS), leaving WL | BL.
  const RightsCase cases[] = {
      {"rook leaves h1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h5", WL | BS | BL},
      {"rook leaves a1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a5", WS | BS | BL},
      {"king move clears both", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", BS | BL},
      {"capture on a8 clears BL", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", WS | BS},
      {"bishop takes the h8 rook", "r3k2r/8/8/8/8/8/8/B3K2R w Kkq - 0 1", "a1h8", WS | BL},
      {"castling short", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", BS | BL},
      {"black castles long", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", WS | WL},
      {"capture of the h8 rook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", WL | BL},
  };
  for (const RightsCase& c : cases) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    play(c.move);
    EXPECT_EQ(pos.castleRights[1], c.rightsAfter) << c.name;
    // The key carries exactly the rights that are left.
    EXPECT_EQ(positionProblems(), "") << c.name;
  }
}

TEST_F(MakeMove, CastlingBonus) {
  struct BonusCase {
    const char* name;
    Colour engine;
    const char* fen;
    const char* move;
    int bonus;
    int bonusAfter;
  };
  // Long castling earns half of the short bonus: 40 of 80, or 100 of 200. With the engine as Black
  // the bonus is raised to 200 whichever side castles; with the engine as White it stays at the
  // setting.
  const BonusCase cases[] = {
      {"engine White, White short", White, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 80, 80},
      {"engine White, White long", White, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", 40, 80},
      {"engine Black, White short", Black, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 200, 200},
      {"engine Black, Black long", Black, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 100, 200},
  };
  for (const BonusCase& c : cases) {
    settings.castleBonus = 80;
    // A raise survives both a new position and a take-back, so without this reset a case would
    // start with the bonus left by the one before.
    pos.castleBonusRaisedAt = 0;
    game.engineSide = c.engine;
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    // Read before the move is played, because makeMove passes the turn to the other side.
    const Colour mover = pos.sideToMove;
    // The text from its third character on is the king's target square; the g-file means short
    // castling.
    const bool isShort = std::strcmp(c.move + 2, "g1") == 0 || std::strcmp(c.move + 2, "g8") == 0;
    const int rank = mover == White ? 1 : 8;
    const int16_t* king = GetEvalTable(kingBit | mover);
    const int16_t* rook = GetEvalTable(rookBit | mover);
    // What the piece-square tables add for the two pieces. For White short this is king g1 (39)
    // minus e1 (37), plus rook f1 (38) minus h1 (40). Taking it out of the score change leaves the
    // bonus alone.
    const int tables = king[makeSquare(isShort ? 7 : 3, rank)] - king[makeSquare(5, rank)] +
                       rook[makeSquare(isShort ? 6 : 4, rank)] - rook[makeSquare(isShort ? 8 : 1, rank)];
    const int16_t before = pos.positionalScore[mover];
    play(c.move);
    EXPECT_EQ(pos.positionalScore[mover] - before, c.bonus + tables) << c.name;
    EXPECT_EQ(castlingIncentive(), c.bonusAfter) << c.name;
    EXPECT_EQ(settings.castleBonus, 80) << c.name << ": the setting itself stays";
    EXPECT_EQ(pos.board[makeSquare(isShort ? 6 : 4, rank)], rookBit | mover) << c.name;
    unmakeMove();
    // The score must come back exactly, although the raise of the bonus itself is not undone by
    // the take-back.
    EXPECT_EQ(pos.positionalScore[mover], before) << c.name;
    EXPECT_EQ(pos.board[makeSquare(isShort ? 8 : 1, rank)], rookBit | mover) << c.name;
  }
}

TEST_F(MakeMove, RaisedBonusLastsUntilASettingSetsIt) {
  settings.castleBonus = 80;
  pos.castleBonusRaisedAt = 0;
  game.engineSide = Black;
  ASSERT_TRUE(setUpFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
  // With the engine as Black this castling raises the bonus. The move is taken back at once, as
  // only the raise is wanted.
  play("e1g1");
  unmakeMove();
  game.engineSide = White;  // for good: the side changing back does not undo it
  EXPECT_EQ(castlingIncentive(), 200);
  const int16_t before = pos.positionalScore[White];
  play("e1g1");
  const int16_t raised = pos.positionalScore[White];
  unmakeMove();
  // Applying the setting ends the raise even though the stored value was already 80. A comparison
  // of old and new value inside the setting code would break this.
  capturedOutput([] { applySetting("castling_incentive", "80"); });  // the same value still counts
  EXPECT_EQ(castlingIncentive(), 80);
  play("e1g1");
  // The same move scored twice from the same position: the table parts cancel and 200 - 80 = 120
  // remains.
  EXPECT_EQ(raised - pos.positionalScore[White], 120);
  unmakeMove();
  EXPECT_EQ(pos.positionalScore[White], before);
}

TEST_F(MakeMove, CaptureScoresAndListOrder) {
  // Ordinary capture: the victim loses its table value plus 1.
  ASSERT_TRUE(setUpFen("4k2r/7p/8/3n4/4P3/8/8/4K3 w - - 0 1"));
  const Square d5 = squareOf("d5");
  const int16_t blackBefore = pos.positionalScore[Black];
  // A piece code without a colour bit is Black, so this is the black knight's table, read on the
  // square where it is captured.
  const int knightValue = GetEvalTable(knightBit)[d5];
  play("e4d5");
  // The score is a 16-bit field while the subtraction is done in int, so the expected value is
  // narrowed in the same way before the comparison.
  EXPECT_EQ(pos.positionalScore[Black], static_cast<int16_t>(blackBefore - knightValue - 1));
  EXPECT_EQ(pos.pieceCount[Black], 3);
  unmakeMove();
  EXPECT_EQ(pos.positionalScore[Black], blackBefore);

  // A capture in the middle of the list moves the last entry into the slot;
  // taking it back appends the captured piece at the end.
  ASSERT_TRUE(setUpFen("r3k3/8/8/3n4/8/8/7p/R3K3 w - - 0 1"));
  // Black: rook a8 (0), king e8 (1), knight d5 (2), pawn h2 (3).
  ASSERT_EQ(pos.pieceList[Black][0].square, squareOf("a8"));
  // The victim holds slot 0 of four, so the pawn on h2 moves from slot 3 to slot 0. pieceIndex
  // maps squares back to slots and has to follow.
  play("a1a8");
  EXPECT_EQ(pos.pieceList[Black][0].square, squareOf("h2"));
  EXPECT_EQ(pos.pieceIndex[squareOf("h2")], 0);
  unmakeMove();
  // The take-back does not restore the list order: h2 keeps slot 0 and the rook returns in slot 3.
  // Code that walks the list may not count on the order it had before the move.
  EXPECT_EQ(pos.pieceList[Black][3].square, squareOf("a8"));
  EXPECT_EQ(pos.pieceIndex[squareOf("a8")], 3);
  EXPECT_EQ(pos.board[squareOf("a8")], rookBit);

  // En passant: the victim loses its table value alone.
  ASSERT_TRUE(setUpFen("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1"));
  // The victim stands on e5 while the capturing pawn lands on e6, so the table value must be read
  // at e5.
  const Square e5 = squareOf("e5");
  const int16_t before = pos.positionalScore[Black];
  const int pawnValue = GetEvalTable(pawnBit)[e5];
  play("d5e6");
  EXPECT_EQ(pos.positionalScore[Black], static_cast<int16_t>(before - pawnValue));
  EXPECT_EQ(pos.board[e5], 0);
  EXPECT_EQ(pos.lastIrreversible[1], 1);
}

TEST_F(MakeMove, PromotionReplacesThePawn) {
  ASSERT_TRUE(setUpFen("3r3k/4P3/8/8/8/8/8/K7 w - - 0 1"));
  const int32_t materialBefore = pos.material[White];
  const uint64_t key0 = pos.hashKey[0];
  play("e7d8n");
  EXPECT_EQ(pos.board[squareOf("d8")], knightBit | White);
  EXPECT_EQ(pos.board[squareOf("e7")], 0);
  // The pawn's 80 leaves and the knight's 300 arrives. The captured rook counts in Black's
  // material, not here.
  EXPECT_EQ(pos.material[White], materialBefore - 80 + 300);
  // The pawn's key goes out at e7 and the knight's comes in at d8; a pawn key for d8 never takes
  // part. The position has no castling rights or en-passant square, so no such keys appear.
  EXPECT_EQ(pos.hashKey[1], key0 ^ pawnHashTable[White][squareOf("e7")] ^ knightHashTable[White][squareOf("d8")] ^
                            rookHashTable[Black][squareOf("d8")] ^ movedHash);
  unmakeMove();
  EXPECT_EQ(pos.board[squareOf("e7")], pawnBit | White);
  EXPECT_EQ(pos.board[squareOf("d8")], rookBit);
  EXPECT_EQ(pos.material[White], materialBefore);
}

TEST_F(MakeMove, RecordKeepsTheSameMoveAndCutsOnAnother) {
  setUpBoard();
  play("e2e4");
  play("e7e5");
  EXPECT_EQ(pos.recordLength, 2);
  unmakeMove();
  unmakeMove();
  // Taking back moves gamePly but not recordLength: the moves stay recorded so that they can be
  // replayed. lastMoveTo is 0 once no move is left.
  EXPECT_EQ(pos.recordLength, 2);
  EXPECT_EQ(pos.lastMoveTo, 0);
  // Writing the text anew would overwrite this byte, so finding it again after the replay shows
  // that the entry was kept.
  pos.recordTexts[0].letterSet = 0x5a;  // marks the stored text
  play("e2e4");
  EXPECT_EQ(pos.recordTexts[0].letterSet, 0x5a);
  EXPECT_EQ(pos.recordLength, 2);
  EXPECT_EQ(pos.lastMoveTo, squareOf("e4"));
  // Another move than the recorded e7e5 cuts the record at index 1 and then adds itself. The
  // length is 2 again, so only the text shows the replacement.
  play("d7d5");
  EXPECT_EQ(pos.recordLength, 2);
  char text[10];
  recordedMoveText(1, text);
  EXPECT_STREQ(text, " d7-d5 ");
  unmakeMove();
  EXPECT_EQ(pos.lastMoveTo, squareOf("e4"));
  unmakeMove();
  // A different move at index 0 drops the whole old line, d7d5 included, and leaves a record of
  // one.
  play("d2d4");
  EXPECT_EQ(pos.recordLength, 1);
  recordedMoveText(0, text);
  EXPECT_STREQ(text, " d2-d4 ");
}



// What a count reads of a position: the board, the lists and masks, the
// kings, the side, the ply, its rights and en-passant square.
struct CountedState {
  PieceCode board[192];
  PieceEntry list[2][16];
  uint8_t count[2];
  uint16_t lineMask[2];
  uint64_t kinds[2];
  Square kings[2];
  Colour side;
  uint16_t ply;
  uint8_t rights;
  Square ep;
};
CountedState countedState() {
  // Zeroed, and filled below only up to pieceCount, so leftovers in the unused slots of
  // pos.pieceList cannot make two equal states differ.
  CountedState s{};
  memcpy(s.board, pos.board, sizeof s.board);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < pos.pieceCount[c]; ++i) s.list[c][i] = pos.pieceList[c][i];
    s.count[c] = pos.pieceCount[c];
    s.lineMask[c] = pos.linePieceMask[c];
    s.kinds[c] = pos.kindMasks[c];
    s.kings[c] = pos.kingSquare[c];
  }
  s.side = pos.sideToMove;
  s.ply = pos.gamePly;
  s.rights = pos.castleRights[pos.gamePly];
  s.ep = pos.epSquare[pos.gamePly];
  return s;
}
bool operator==(const CountedState& a, const CountedState& b) {
  // Entries are compared by field, so that padding bytes, if the struct has them, play no part.
  const auto same = [](const PieceEntry& x, const PieceEntry& y) { return x.square == y.square && x.piece == y.piece; };
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 16; ++i)
      if (!same(a.list[c][i], b.list[c][i])) return false;
  return memcmp(a.board, b.board, sizeof a.board) == 0 && memcmp(a.count, b.count, sizeof a.count) == 0 &&
         memcmp(a.lineMask, b.lineMask, sizeof a.lineMask) == 0 && memcmp(a.kinds, b.kinds, sizeof a.kinds) == 0 &&
         memcmp(a.kings, b.kings, sizeof a.kings) == 0 && a.side == b.side && a.ply == b.ply &&
         a.rights == b.rights && a.ep == b.ep;
}

TEST_F(MakeMove, CountingMakeLeavesWhatTheFullOneLeavesForTheCount) {
  // Castling both ways, rights lost by king and rook moves and by captures
  // on the corners, en passant, promotions with and without a capture.
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 0 1",
      "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
  };
  // Both start from the same set-up: taking a capture back appends the
  // piece to its list, so the list order after a take-back is the make's.
  const auto setUpMove = [](const char* fen, uint16_t i, Move& move) {
    // The lambda's return type is deduced from both return statements, so the zero must be a
    // uint16_t like count.
    if (!setUpFen(fen)) return uint16_t{0};
    Move* list = nullptr;
    uint16_t count = 0;
    generateMoves(list, count);
    if (count > 0) {
      // The move is copied out before the list is released. An index beyond the list falls back to
      // the first move.
      move = list[i < count ? i : 0];
      releaseMoveList(list);
    }
    return count;
  };
  for (const char* fen : fens) {
    Move m{};
    // This first call only supplies the number of moves; the loop sets the position up again for
    // each of them.
    const uint16_t count = setUpMove(fen, 0, m);
    ASSERT_GT(count, 0) << fen;
    for (uint16_t i = 0; i < count; ++i) {
      setUpMove(fen, i, m);
      makeMove(m);
      const CountedState full = countedState();
      const uint16_t fullCount = countMoves();
      unmakeMove();
      // The state after the full take-back is the yardstick for the light one, since a capture
      // leaves the list in another order than the set-up did.
      const CountedState fullBack = countedState();
      setUpMove(fen, i, m);
      makeMoveForCount(m);
      EXPECT_TRUE(countedState() == full) << fen << " move " << i;
      EXPECT_EQ(countMoves(), fullCount) << fen << " move " << i;
      // This take-back is handed the move by its caller, unlike unmakeMove, so it must be the same
      // move that was just made.
      unmakeMoveForCount(m);
      EXPECT_TRUE(countedState() == fullBack) << fen << " move " << i;
      EXPECT_EQ(boardProblems(nullptr, true), 0) << fen << " move " << i;
    }
  }
}

}  // namespace

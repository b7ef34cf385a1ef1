// Chess960 on the board: leaf counts against an independent generator
// (stockfish with UCI_Chess960, depth 4), the castling move's pieces after
// make and unmake, the FEN castling field read and written back, and the
// castling texts and input of the three notations.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "board/castling.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/moveinput.h"
#include "board/movetext.h"
#include "board/position.h"
#include "core/gamestate.h"
#include "search/node.h"
#include "tests/support/engine.h"
#include "tools/perftcount.h"

namespace {

// Chess960's rules for the test's set-ups, standard ones again after it.
struct Chess960Rules {
  explicit Chess960Rules(CastlingNotation notation = castlingKingTakesRook) {
    chess960 = 1;
    castlingNotation = notation;
  }
  ~Chess960Rules() {
    chess960 = 0;
    castlingNotation = castlingKingSteps;
  }
};

struct PerftCase {
  const char* name;
  const char* fen;
  uint64_t nodes;  // depth 4
};

const PerftCase kPerft960[] = {
    {"start 137, rooks b and h", "nrqbbnkr/pppppppp/8/8/8/8/PPPPPPPP/NRQBBNKR w HBhb - 0 1", 169493},
    {"start 121, rooks c and h", "nqrbbnkr/pppppppp/8/8/8/8/PPPPPPPP/NQRBBNKR w HChc - 0 1", 168094},
    {"king on g stays (short), rook on b (long)", "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1", 317204},
    {"rook on d stays (long)", "3rk2r/pppppppp/8/8/8/8/PPPPPPPP/3RK2R w HDhd - 0 1", 319462},
    {"rook on f stays (short)", "4kr2/pppppppp/8/8/8/8/PPPPPPPP/4KR2 w Ff - 0 1", 157012},
    {"rook on g, the king onto its square", "4k1r1/pppppppp/8/8/8/8/PPPPPPPP/4K1R1 w Gg - 0 1", 184247},
    {"both castlings onto each other's squares", "2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2RK2R1 w GCgc - 0 1", 317774},
    {"a queen behind the castling rook", "7k/8/8/8/8/8/8/qR2K3 w B - 0 1", 33023},
    // The rook on b1 shields the king on c1, which stays as it castles long.
    {"the king stays, its shield leaves (White)", "7k/8/8/8/8/8/8/rRK5 w B - 0 1", 9604},
    {"the king stays, its shield leaves (Black)", "Rrk5/8/8/8/8/8/8/6K1 b b - 0 1", 12202},
    {"later, the shielded king of a game", "brk1nbr1/pppppppq/4n2p/8/P7/3NN3/1PPPPPPP/BR1K1BRQ b gb - 2 4", 502053},
    {"king and rook side by side, Black", "rk2r3/8/8/8/8/8/8/RK2R3 b EAea - 0 1", 211156},
    {"X-FEN with an inner rook", "1r2k1rr/8/8/8/8/8/8/R3KR1R w FQgq - 0 1", 734449},
    {"later, one right left", "qbbr1nk1/pppp1ppr/3n4/7p/4p2P/P2P4/1PPRPPPR/QBB1NNK1 w d - 2 6", 251419},
    {"later, Black to move", "brknnbqr/ppp1ppp1/7p/8/4P3/PN1P4/1P1P1PPP/BRKN1BQR b HBhb - 1 6", 139600},
    {"later, kings castled short in the corner", "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
     326672},
};

TEST(Chess960, PerftMatchesTheIndependentCounts) {
  const Chess960Rules rules;
  for (const PerftCase& c : kPerft960) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    EXPECT_EQ(perft(4), c.nodes) << c.name;
    EXPECT_EQ(pos.gamePly, 0) << c.name;
    EXPECT_EQ(lists.allocatedMoveLists, 0) << c.name;
  }
}

// Every castling of the table's starts: king and rook on their squares after
// make (also where each lands on the other's start), the same board and key
// after unmake, and the counting make's board the full one's.
TEST(Chess960, CastlingPutsKingAndRookAndUnmakeRestoresThem) {
  const Chess960Rules rules;
  for (const PerftCase& c : kPerft960) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    for (const Move& m : legalMoves()) {
      if (!(m.flags & (flagCastleShort | flagCastleLong))) continue;
      const CastlingRule& r = castlingRuleOf(pos.sideToMove, m.flags);
      const Colour c0 = pos.sideToMove;
      PieceCode before[192];
      memcpy(before, pos.board, sizeof before);
      const uint64_t key = pos.hashKey[pos.gamePly];
      makeMove(m);
      EXPECT_EQ(pos.board[r.kingTo], kingBit | c0) << c.name << " " << coordinate(m);
      EXPECT_EQ(pos.board[r.rookTo], rookBit | c0) << c.name << " " << coordinate(m);
      EXPECT_EQ(pos.kingSquare[c0], r.kingTo) << c.name;
      for (int i = 0; i < pos.pieceCount[c0]; ++i)
        EXPECT_EQ(pos.board[pos.pieceList[c0][i].square], pos.pieceList[c0][i].piece) << c.name << " list entry " << i;
      PieceCode made[192];
      memcpy(made, pos.board, sizeof made);
      unmakeMove();
      EXPECT_EQ(memcmp(before, pos.board, sizeof before), 0) << c.name << " " << coordinate(m);
      EXPECT_EQ(pos.hashKey[pos.gamePly], key) << c.name;
      makeMoveForCount(m);
      EXPECT_EQ(memcmp(made, pos.board, sizeof made), 0) << c.name << " counting make " << coordinate(m);
      unmakeMoveForCount(m);
      EXPECT_EQ(memcmp(before, pos.board, sizeof before), 0) << c.name << " counting unmake " << coordinate(m);
    }
  }
}

// The castling field is written back in the form it was read in: KQkq (a
// file letter for a rook that is not the outermost) or file letters.
TEST(Chess960, FenCastlingFieldReadAndWrittenBack) {
  struct Row {
    const char* fen;
    const char* field;   // as written back
    uint8_t rights;
  };
  const Row rows[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "KQkq", WS | WL | BS | BL},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", "HAha", WS | WL | BS | BL},
      {"nrqbbnkr/pppppppp/8/8/8/8/PPPPPPPP/NRQBBNKR w HBhb - 0 1", "HBhb", WS | WL | BS | BL},
      {"nrqbbnkr/pppppppp/8/8/8/8/PPPPPPPP/NRQBBNKR w KQkq - 0 1", "KQkq", WS | WL | BS | BL},
      {"1r2k1rr/8/8/8/8/8/8/R3KR1R w FQgq - 0 1", "FQgq", WS | WL | BS | BL},
      {"1r2k1rr/8/8/8/8/8/8/R3KR1R w Kk - 0 1", "Kk", WS | BS},
      {"qbbr1nk1/pppp1ppr/3n4/7p/4p2P/P2P4/1PPRPPPR/QBB1NNK1 w d - 2 6", "d", BL},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "-", 0},
      // A right with no rook on its file, or a king off its back rank, is dropped.
      {"4k3/8/8/8/8/8/8/R3K3 w AH - 0 1", "A", WL},
      {"8/4k3/8/8/8/8/8/R3K2R w KQkq - 0 1", "KQ", WS | WL},
  };
  const Chess960Rules rules;
  for (const Row& row : rows) {
    ASSERT_TRUE(setUpFen(row.fen)) << row.fen;
    EXPECT_EQ(pos.castleRights[0], row.rights) << row.fen;
    char field[16];
    writeCastlingField(field);
    EXPECT_STREQ(field, row.field) << row.fen;
  }
  // Standard chess reads KQkq only, and only for kings and rooks at home.
  chess960 = 0;
  EXPECT_FALSE(setUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1"));
  ASSERT_TRUE(setUpFen("nrqbbnkr/pppppppp/8/8/8/8/PPPPPPPP/NRQBBNKR w KQkq - 0 1"));
  EXPECT_EQ(pos.castleRights[0], 0);
}

// The protocol's texts of the castlings, in each notation.
TEST(Chess960, CastlingCoordinatesInEachNotation) {
  struct Row {
    const char* fen;
    CastlingNotation notation;
    const char* shortText;
    const char* longText;
  };
  const char* open = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const char* kingOnG = "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1";
  const Row rows[] = {
      {open, castlingKingSteps, "e1g1", "e1c1"},
      {open, castlingKingTakesRook, "e1h1", "e1a1"},
      {open, castlingWords, "O-O", "O-O-O"},
      {kingOnG, castlingKingSteps, "g1g1", "g1c1"},
      {kingOnG, castlingKingTakesRook, "g1h1", "g1b1"},
      {kingOnG, castlingWords, "O-O", "O-O-O"},
  };
  for (const Row& row : rows) {
    const Chess960Rules rules(row.notation);
    ASSERT_TRUE(setUpFen(row.fen)) << row.fen;
    std::string shortText, longText;
    for (const Move& m : legalMoves()) {
      char text[8];
      coordinateText(m, text);
      if (m.flags & flagCastleShort) shortText = text;
      if (m.flags & flagCastleLong) longText = text;
    }
    EXPECT_EQ(shortText, row.shortText) << row.fen << " notation " << int(row.notation);
    EXPECT_EQ(longText, row.longText) << row.fen << " notation " << int(row.notation);
  }
}

// xboard's Fischer random moves: the castling words (a check mark after them
// allowed) and the king taking its rook play the castling, in force mode and
// out of it; a king's step onto a castling square stays a king's step.
TEST(Chess960, CastlingInputByWordsAndKingTakesRook) {
  struct Row {
    const char* fen;
    const char* text;
    bool force;
    const char* king;  // where the king stands after it
    const char* rook;  // a rook's square after it ("" when no rook moved)
  };
  const Row rows[] = {
      {"2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2RK2R1 w GCgc - 0 1", "O-O", true, "g1", "f1"},
      {"2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2RK2R1 w GCgc - 0 1", "O-O-O", false, "c1", "d1"},
      {"2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2RK2R1 b GCgc - 0 1", "O-O+", true, "g8", "f8"},
      {"2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2RK2R1 b GCgc - 0 1", "f8c8", false, "c8", "d8"},
      {"4k3/8/8/8/8/8/8/4KR1R w F - 0 1", "0-0", true, "g1", "f1"},
      {"4k3/8/8/8/8/8/8/3K3R w H - 0 1", "d1e1", true, "e1", ""},
  };
  const Chess960Rules rules(castlingWords);
  for (const Row& row : rows) {
    ASSERT_TRUE(setUpFen(row.fen)) << row.fen;
    game.forceMode = row.force;
    game.engineSide = static_cast<Colour>(1 - pos.sideToMove);
    const MoveInput input = parseMove(row.text);
    game.forceMode = 0;
    EXPECT_EQ(input.outcome, inputPlayed) << row.text << " in " << row.fen;
    const Colour mover = static_cast<Colour>(1 - pos.sideToMove);
    EXPECT_EQ(pos.kingSquare[mover], squareOf(row.king)) << row.text << " in " << row.fen;
    if (row.rook[0] != '\0') EXPECT_EQ(pos.board[squareOf(row.rook)], rookBit | mover) << row.text << " in " << row.fen;
    else EXPECT_EQ(pos.castleRights[pos.gamePly], 0) << row.text << ": the king's step loses the right";
  }
  game = GameFlags{};
}

// The king onto the square its castling rook has left, after the right went
// with the rook: a king's step (read as castling, it was refused as illegal).
TEST(Chess960, KingOntoTheSquareItsRookLeftIsAStep) {
  const Chess960Rules rules(castlingWords);
  ASSERT_TRUE(setUpFen("rkrbqnbn/pppppppp/8/8/8/8/PPPPPPPP/RKRBQNBN w CAca - 0 1"));
  for (const char* m : {"h2h3", "a7a5", "h3h4", "a8a6", "g2g3"}) makeMove(findMove(m));
  game.forceMode = 1;
  const MoveInput input = parseMove("b8a8");
  game = GameFlags{};
  EXPECT_EQ(input.outcome, inputPlayed);
  EXPECT_EQ(pos.kingSquare[Black], squareOf("a8"));
  EXPECT_EQ(pos.board[squareOf("c8")], rookBit | Black) << "no rook moved";
}

// The table's sanity check takes a Chess960 castling whose king lands on its
// rook's square or stays (a test of the target's emptiness refused them, and
// the xboard front end wrote an illegal-move line for each).
TEST(Chess960, TableCastlingMovesPassTheSanityCheck) {
  const Chess960Rules rules;
  for (const char* fen : {"4k1r1/pppppppp/8/8/8/8/PPPPPPPP/4K1R1 w Gg - 0 1",
                          "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1",
                          "2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2RK2R1 w GCgc - 0 1"}) {
    ASSERT_TRUE(setUpFen(fen)) << fen;
    int castlings = 0;
    for (const Move& m : legalMoves()) {
      if (!(m.flags & (flagCastleShort | flagCastleLong))) continue;
      ++castlings;
      EXPECT_TRUE(tableMoveIsSane(m)) << fen << " " << coordinate(m);
    }
    EXPECT_GT(castlings, 0) << fen;
  }
}

}  // namespace

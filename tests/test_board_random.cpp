// Property test over random games: the incremental state always equals the
// state recomputed from the board, and unmaking restores it exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "board/attacks.h"
#include "board/consistency.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "core/gamestate.h"
#include "tests/support/engine.h"

namespace {

struct Snapshot {
  PieceCode board[192];
  std::vector<std::pair<Square, PieceCode>> pieces[2];
  int32_t material[2];
  int16_t positionalScore[2];
  Square kingSquare[2];
  Colour sideToMove;
  uint16_t gamePly;
  uint8_t castleRights;
  Square epSquare;
  uint16_t lastIrreversible;
  uint64_t key;
  Square lastMoveTo;
};

Snapshot take() {
  Snapshot s;
  memcpy(s.board, pos.board, sizeof pos.board);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < pos.pieceCount[c]; ++i)
      s.pieces[c].emplace_back(pos.pieceList[c][i].square, pos.pieceList[c][i].piece);
    std::sort(s.pieces[c].begin(), s.pieces[c].end());
    s.material[c] = pos.material[c];
    s.positionalScore[c] = pos.positionalScore[c];
    s.kingSquare[c] = pos.kingSquare[c];
  }
  s.sideToMove = pos.sideToMove;
  s.gamePly = pos.gamePly;
  s.castleRights = pos.castleRights[pos.gamePly];
  s.epSquare = pos.epSquare[pos.gamePly];
  s.lastIrreversible = pos.lastIrreversible[pos.gamePly];
  s.key = pos.hashKey[pos.gamePly];
  s.lastMoveTo = pos.lastMoveTo;
  return s;
}

// Returns what differs, empty when nothing does.
std::string difference(const Snapshot& a, const Snapshot& b) {
  std::string out;
  if (memcmp(a.board, b.board, sizeof a.board) != 0) out += "board ";
  for (int c = 0; c < 2; ++c) {
    if (a.pieces[c] != b.pieces[c]) out += "pieceList ";
    if (a.material[c] != b.material[c]) out += "material ";
    if (a.positionalScore[c] != b.positionalScore[c]) out += "positionalScore ";
    if (a.kingSquare[c] != b.kingSquare[c]) out += "kingSquare ";
  }
  if (a.sideToMove != b.sideToMove) out += "sideToMove ";
  if (a.gamePly != b.gamePly) out += "gamePly ";
  if (a.castleRights != b.castleRights || a.epSquare != b.epSquare ||
      a.lastIrreversible != b.lastIrreversible || a.key != b.key)
    out += "record ";
  if (a.lastMoveTo != b.lastMoveTo) out += "lastMoveTo ";
  return out;
}

// Positions rich in castling, promotions, en passant and checks.
constexpr const char* kStarts[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/1P4P1/8/2pP4/5pP1/8/1p4p1/R3K2R b KQkq g3 0 1",
};

// The capture generator and the king test must agree with the full list:
// in check both generators give all evasions, otherwise the capture list is
// the full list's captures and promotions, in the same order.
void crossCheckGenerators(const std::vector<Move>& moves, int game, int ply) {
  analysePinsAndChecks();
  bool kingMoves = false;
  for (const Move& m : moves) kingMoves |= m.from == pos.kingSquare[pos.sideToMove];
  EXPECT_EQ(kingHasLegalMove(), kingMoves) << "game " << game << " ply " << ply;
  std::vector<Move> expected;
  for (const Move& m : moves)
    if (pins.checkCount > 0 || (m.flags & (flagCapture | flagPromotion))) expected.push_back(m);
  Move* list = nullptr;
  uint16_t count = 0;
  generateCaptures(list, count);
  std::vector<Move> captures(list, list + count);
  if (count > 0) releaseMoveList(list);
  ASSERT_EQ(captures.size(), expected.size()) << "game " << game << " ply " << ply;
  for (size_t i = 0; i < captures.size(); ++i)
    EXPECT_TRUE(sameMove(captures[i], expected[i])) << "game " << game << " ply " << ply << " index " << i;
}

TEST(RandomGames, IncrementalStateMatchesRecomputation) {
  std::mt19937 random(12345);
  int checkedMoves = 0;
  int kinds[6] = {};  // castling short, long, en passant, promotion, capture, double step
  for (int played = 0; played < 120; ++played) {
    const char* fen = kStarts[played % std::size(kStarts)];
    settings = Settings{};
    game = GameFlags{};
    ASSERT_TRUE(setUpFen(fen)) << fen;
    // Alternate the engine's side: the castling bonus rule depends on it.
    game.engineSide = (played / std::size(kStarts)) % 2 ? White : Black;
    pos.castleBonusRaisedAt = 0;
    for (int ply = 0; ply < 120; ++ply) {
      std::vector<Move> moves = legalMoves();
      crossCheckGenerators(moves, played, ply);
      if (moves.empty()) break;
      const Snapshot before = take();
      for (const Move& m : moves) {
        makeMove(m);
        std::string problems = positionProblems();
        ASSERT_EQ(problems, "") << "game " << played << " ply " << ply << " after " << coordinate(m)
                                << " from " << fen;
        unmakeMove();
        ASSERT_EQ(difference(before, take()), "")
            << "game " << played << " ply " << ply << " unmaking " << coordinate(m) << " from " << fen;
        ++checkedMoves;
        kinds[0] += (m.flags & flagCastleShort) != 0;
        kinds[1] += (m.flags & flagCastleLong) != 0;
        kinds[2] += (m.flags & flagEnPassant) != 0;
        kinds[3] += (m.flags & flagPromotion) != 0;
        kinds[4] += (m.flags & flagCapture) != 0;
        kinds[5] += (m.flags & flagDoublePush) != 0;
      }
      makeMove(moves[random() % moves.size()]);
    }
    // Take the whole game back: every ply's state returns, down to ply 0.
    while (pos.gamePly > 0) {
      unmakeMove();
      ASSERT_EQ(positionProblems(), "") << "game " << played << " taking back to ply " << pos.gamePly;
    }
  }
  settings = Settings{};
  game = GameFlags{};
  pos.castleBonusRaisedAt = 0;
  EXPECT_GT(checkedMoves, 50000);
  // Every special kind of move must have been exercised many times.
  for (int kind = 0; kind < 6; ++kind) EXPECT_GT(kinds[kind], 50) << "move kind " << kind;
}

}  // namespace

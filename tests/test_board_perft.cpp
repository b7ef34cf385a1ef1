// Leaf counts of the legal move tree against the published reference counts.
#include <gtest/gtest.h>

#include <cstdint>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "tests/support/engine.h"
#include "tools/perftcount.h"

namespace {

// Loads each table position, counts the leaves of its legal move tree at a fixed depth and
// compares the total with a known number. Two further checks follow the count: the ply must be
// back at 0 and no move list may still be allocated. A make without its unmake, or a list never
// released, shows up there even when the total is right.
struct PerftCase {
  const char* name;
  const char* fen;
  int depth;
  uint64_t nodes;
};

// Depths chosen so the whole table stays quick under the sanitizers too.
constexpr PerftCase kPerft[] = {
    {"initial d3", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902},
    {"initial d4", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"kiwipete d1", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1, 48},
    {"kiwipete d3", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"kiwipete d4", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"endgame d5", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"promotions d4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"checks d4", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"middlegame d4", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
};

TEST(Perft, ReferenceCounts) {
  for (const PerftCase& c : kPerft) {
    // A position that fails to load ends the test, because its count would describe some other
    // board.
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    EXPECT_EQ(perft(c.depth), c.nodes) << c.name;
    EXPECT_EQ(pos.gamePly, 0) << c.name;
    EXPECT_EQ(lists.allocatedMoveLists, 0) << c.name;
  }
}

}  // namespace

// morvane-bench: searches a fixed set of positions to fixed depths with keys
// from a fixed seed and a fresh transposition table per position, and prints
// the nodes, time and speed of each and of all. The total node count is the
// search's signature: it changes only when the search (or what it calls)
// changes.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "board/fen.h"
#include "board/position.h"
#include "core/gamestate.h"
#include "driver/newgame.h"
#include "eval/material.h"
#include "platform/platform.h"
#include "search/think.h"
#include "search/transtable.h"
#include "search/tree.h"

namespace {

struct BenchPosition {
  const char* name;
  const char* fen;
  int depth;
};

constexpr BenchPosition kPositions[] = {
    {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 7},
    {"italian opening", "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3", 6},
    {"queen's gambit declined", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4", 7},
    {"castling middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 6},
    {"promotion middlegame", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6},
    {"rook sacrifice on h7", "2br2k1/2q3rn/p2NppQ1/2p1P3/Pp5R/4P3/1P3PPP/3R2K1 w - - 0 1", 6},
    {"king hunt", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 7},
    {"rook and pawns", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 10},
    {"king and pawn", "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 18},
    {"locked pawns", "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1", 24},
};

void setUpEngine() {
  setUpEmptyBoard(20261222);
  setupInitialPosition();
  buildPackingTables();
  initTransTable();
}

}  // namespace

int main() {
  setUpEngine();
  game.postMode = 0;
  game.analyzeMode = 0;
  game.forceMode = 0;
  static SearchLimits limits;
  limits.budgetMs = 1000000000;  // no clock stop: depth limits only
  static SearchResult result;

  uint64_t totalNodes = 0;
  int64_t totalMs = 0;
  int index = 0;
  for (const BenchPosition& p : kPositions) {
    ++index;
    if (!loadFen(p.fen)) {
      printf("bad bench position %d: %s\n", index, p.fen);
      return 1;
    }
    clearTransTable();
    material.endgameFlag = 0;
    game.engineSide = pos.sideToMove;
    materialCensus();

    limits.iterationLimit = p.depth;
    const int64_t start = clockMilliseconds();
    think(limits, result);
    const int score = result.score;
    const int64_t ms = clockMilliseconds() - start;

    totalNodes += search.nodeCount;
    totalMs += ms;
    const uint64_t nps = ms > 0 ? search.nodeCount * 1000ULL / static_cast<uint64_t>(ms) : 0;
    printf("position %2d depth %2d nodes %10" PRIu32 " time_ms %6" PRId64 " nps %9" PRIu64 " score %6d  %s\n", index,
           p.depth, search.nodeCount, ms, nps, score, p.name);
  }
  const uint64_t nps = totalMs > 0 ? totalNodes * 1000ULL / static_cast<uint64_t>(totalMs) : 0;
  printf("total nodes %" PRIu64 " time_ms %" PRId64 " nps %" PRIu64 "\n", totalNodes, totalMs, nps);
  return 0;
}

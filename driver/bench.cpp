/*
 * Searches a fixed list of positions and adds up nodes and time, under inputs that do not depend
 * on what the process did before. runBench() saves the caller's globals in a SearchInputs record,
 * installs fresh ones, rebuilds board, keys and table, then loads, searches and records one
 * position after another. At the end the saved record goes back and the table is set up again. The
 * two line functions only format results, so the caller decides where they are shown.
 */
#include "driver/bench.h"

#include <cinttypes>
#include <cstdio>

#include "board/castling.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "core/gamestate.h"
#include "driver/newgame.h"
#include "eval/material.h"
#include "platform/platform.h"
#include "search/clockwatch.h"
#include "search/report.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/transtable.h"
#include "search/tree.h"

namespace {

struct BenchPosition {
  const char* name;
  const char* fen;
  int depth;
};

constexpr BenchPosition kPositions[kBenchPositionCount] = {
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

// What a search reads besides the board and the table: the bench's count
// holds only if each is as in a fresh process.
// (The search's limits come in a record of the bench's own.)
struct SearchInputs {
  Settings settings;
  GameFlags game;
  MaterialState material;
  SearchHooks hooks;
  uint8_t watchMoveNow;
  int depthCap;
  uint8_t repeatKingMoves;
  uint8_t chess960;
};

SearchInputs currentInputs() {
  // The values follow the member order of SearchInputs. A new member needs a line here and in
  // applyInputs(), or the caller's value is not restored.
  return {settings, game, material, searchHooks, watchMoveNow, depthCap, repeatKingMoves, chess960};
}

void applyInputs(const SearchInputs& in) {
  settings = in.settings;
  game = in.game;
  material = in.material;
  searchHooks = in.hooks;
  watchMoveNow = in.watchMoveNow;
  depthCap = in.depthCap;
  repeatKingMoves = in.repeatKingMoves;
  chess960 = in.chess960;
}

SearchInputs freshInputs() {
  // The empty braces zero what is not set below: watchMoveNow, repeatKingMoves and chess960.
  // postMode is 1 by default and has to be switched off by hand.
  SearchInputs in{};
  in.settings = Settings{};
  in.game = GameFlags{};
  in.game.postMode = 0;
  in.material = MaterialState{};
  in.hooks = SearchHooks{};
  in.depthCap = 96;
  return in;
}

}  // namespace

BenchResult runBench(void (*positionDone)(int number, const BenchPositionResult& result)) {
  const SearchInputs callers = currentInputs();
  SearchInputs fresh = freshInputs();
  fresh.game.uciMode = callers.game.uciMode;
  applyInputs(fresh);
  // Earlier searches' history counters steer the move order, and a played
  // game leaves fields in the position record that set-up does not reset
  // (the first position's count moved after a UCI game).
  freshThreadState();
  pos = Position{};
  setUpEmptyBoard(20261222);
  setupInitialPosition();
  buildPackingTables();
  // Follows applyInputs(), so that the table is set up from the default settings and not the
  // caller's.
  initTransTable();

  static SearchLimits limits;
  // The record is static and keeps the last run's values, so each run resets it.
  limits = SearchLimits{};
  limits.budgetMs = 1000000000;  // no clock stop: depth limits only
  static SearchResult result;
  BenchResult r{};
  for (const BenchPosition& p : kPositions) {
    if (!loadFen(p.fen)) {
      // searched counts finished positions only, so a failure on the third gives 2 + 1 = 3.
      // Leaving by break still reaches the restore after the loop.
      r.badPosition = r.searched + 1;
      r.badFen = p.fen;
      break;
    }
    clearTransTable();
    material.endgameFlag = 0;
    // The census reads the engine's side, so this must be set from the loaded position before it
    // runs.
    game.engineSide = pos.sideToMove;
    materialCensus();

    limits.iterationLimit = p.depth;
    const int64_t start = clockMilliseconds();
    think(limits, result);
    const int64_t ms = clockMilliseconds() - start;

    r.positions[r.searched] = {p.name, p.depth, search.nodeCount, ms, result.score};
    ++r.searched;
    if (positionDone) positionDone(r.searched, r.positions[r.searched - 1]);
    r.totalNodes += search.nodeCount;
    r.totalMs += ms;
  }

  applyInputs(callers);
  initTransTable();  // the caller's size and keep method
  return r;
}

void benchPositionLine(char* out, size_t size, int number, const BenchPositionResult& p) {
  snprintf(out, size, "position %2d depth %2d nodes %10" PRIu32 " time_ms %6" PRId64 " nps %9" PRIu64 " score %6d  %s",
           number, p.depth, p.nodes, p.ms, benchNps(p.nodes, p.ms), p.score, p.name);
}

void benchSummaryLine(char* out, size_t size, const BenchResult& r) {
  // The rate comes from the totals, not from averaging the positions' rates: 1000000 nodes in 1000
  // ms and 1000000 in 3000 ms give 500000 nps.
  snprintf(out, size, "%" PRIu64 " nodes %" PRIu64 " nps", r.totalNodes, benchNps(r.totalNodes, r.totalMs));
}

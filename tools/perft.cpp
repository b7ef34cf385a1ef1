// morvane-perft [--divide] "FEN" DEPTH: counts the legal move tree with the
// engine's own generator, makeMove and unmakeMove.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "driver/newgame.h"
#include "tools/perftcount.h"

namespace {

// Loads a FEN, counts the leaf positions DEPTH plies below it and prints the total, time and
// speed. No call is handed the position, so it is shared state, and each root move must be unmade
// before the next. With --divide the root moves are played here and perft counts below each one.
void writeCoordinate(const Move& m, char* out) {
  out[0] = static_cast<char>('a' + fileOf(m.from) - 1);
  out[1] = static_cast<char>('0' + rankOf(m.from));
  out[2] = static_cast<char>('a' + fileOf(m.to) - 1);
  out[3] = static_cast<char>('0' + rankOf(m.to));
  out[4] = 0;
  if (m.promotion) {
    out[4] = (m.promotion & queenBit) ? 'q' : (m.promotion & rookBit) ? 'r' : (m.promotion & bishopBit) ? 'b' : 'n';
    out[5] = 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool divide = false;
  int arg = 1;
  if (arg < argc && strcmp(argv[arg], "--divide") == 0) {
    divide = true;
    ++arg;
  }
  if (argc - arg != 2) {
    fprintf(stderr, "usage: morvane-perft [--divide] \"FEN\" DEPTH\n");
    return 2;
  }
  const int depth = atoi(argv[arg + 1]);

  setUpEmptyBoard(20261222);
  if (!loadFen(argv[arg])) {
    fprintf(stderr, "morvane-perft: not a usable FEN: %s\n", argv[arg]);
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  uint64_t nodes = 0;
  // Text that atoi can't read gives 0 and lands here too; perft would count the root's moves
  // instead of the root itself.
  if (depth < 1) {
    nodes = 1;
  } else if (!divide) {
    nodes = perft(depth);
  } else {
    Move* list = nullptr;
    uint16_t count = 0;
    generateMoves(list, count);
    for (uint16_t i = 0; i < count; ++i) {
      makeMove(list[i]);
      // After the last ply the position is itself one leaf; perft(0) would count its replies.
      uint64_t sub = depth > 1 ? perft(depth - 1) : 1;
      unmakeMove();
      // The longest text, such as e7e8q, needs six bytes with its terminator.
      char text[8];
      writeCoordinate(list[i], text);
      printf("%s %" PRIu64 "\n", text, sub);
      nodes += sub;
    }
    if (count > 0) releaseMoveList(list);
  }
  const auto stop = std::chrono::steady_clock::now();
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(stop - start).count();
  // A run under 1 ms is rated as 1 ms, avoiding division by zero.
  const uint64_t nps = ms > 0 ? nodes * 1000 / static_cast<uint64_t>(ms) : nodes * 1000;
  printf("nodes %" PRIu64 " time_ms %" PRId64 " nps %" PRIu64 "\n", nodes, ms, nps);
  return 0;
}

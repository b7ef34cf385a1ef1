// morvane-perft [--chess960] [--divide] "FEN" DEPTH: counts the legal move
// tree with the engine's own generator, makeMove and unmakeMove. --chess960
// reads the FEN by Chess960's rules (X-FEN or Shredder-FEN castling) and
// writes a divide's castlings as the king taking its rook.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/castling.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/position.h"
#include "driver/newgame.h"
#include "tools/perftcount.h"

int main(int argc, char** argv) {
  bool divide = false;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] == '-'; ++arg) {
    if (strcmp(argv[arg], "--divide") == 0) {
      divide = true;
    } else if (strcmp(argv[arg], "--chess960") == 0) {
      chess960 = 1;
      castlingNotation = castlingKingTakesRook;
    } else {
      break;
    }
  }
  if (argc - arg != 2) {
    fprintf(stderr, "usage: morvane-perft [--chess960] [--divide] \"FEN\" DEPTH\n");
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
      uint64_t sub = depth > 1 ? perft(depth - 1) : 1;
      unmakeMove();
      char text[8];
      coordinateText(list[i], text);
      printf("%s %" PRIu64 "\n", text, sub);
      nodes += sub;
    }
    if (count > 0) releaseMoveList(list);
  }
  const auto stop = std::chrono::steady_clock::now();
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(stop - start).count();
  const uint64_t nps = ms > 0 ? nodes * 1000 / static_cast<uint64_t>(ms) : nodes * 1000;
  printf("nodes %" PRIu64 " time_ms %" PRId64 " nps %" PRIu64 "\n", nodes, ms, nps);
  return 0;
}

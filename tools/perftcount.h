// The leaf count of the legal move tree, shared by the perft tool and the tests.
#pragma once
#include <cstdint>

#include "board/makemove.h"
#include "board/movegen.h"
#include "core/types.h"

// The last ply is counted without writing a list, on positions made by the
// make that keeps only what a count reads.
inline uint64_t perft(int depth) {
  if (depth <= 1) return countMoves();
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  if (count == 0) return 0;
  uint64_t nodes = 0;
  if (depth == 2) {
    // The children are only counted: the make that keeps what a count reads.
    for (uint16_t i = 0; i < count; ++i) {
      makeMoveForCount(list[i]);
      nodes += countMoves();
      unmakeMoveForCount(list[i]);
    }
  } else {
    for (uint16_t i = 0; i < count; ++i) {
      makeMove(list[i]);
      nodes += perft(depth - 1);
      unmakeMove();
    }
  }
  releaseMoveList(list);
  return nodes;
}

// Fixtures for the search tests: a position with the search's own tables.
#pragma once
#include <cstdint>
#include <string>

#include "core/types.h"
#include "search/limits.h"
#include "tests/support/capture.h"

// The game's flags reset as the driver resets them between games, setUpFen,
// then the packing tables and the transposition table: built (its start-up
// lines swallowed) when its size changes, otherwise emptied. The switches
// and keep method are as a new game leaves them, post and ICS mode off, and
// startPly is the root ply.
bool setUpSearch(const char* fen, int ttBits = 16);


constexpr int kNoClock = 1000000000;  // a budget no test reaches

struct ThinkResult {
  Move move;
  int16_t score;
  std::string output;
};

// One search of the position as the driver starts it (engineSide is the
// side to move), with this budget and starting score; its output captured.
ThinkResult runThink(int limit, int budget = kNoClock, int16_t startScore = 0);
// The same with the whole limits record (its iteration limit, budget, lines,
// allowed moves...); engineResult() holds the rest of the result.
ThinkResult runThinkWith(const SearchLimits& limits);

// Iterative deepening at the root.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "search/limits.h"

// The highest iteration allowed, which each search may change and later
// ones keep (written by think, reset by a new game).
extern int depthCap;

// The clock value at which the root of the running (or the last) search stops,
// and the budget it was given.
int64_t searchDeadline();
int searchBudgetMs();

// The search that runs takes the time and node limits of this record from
// now on, as at its start: a ponder search whose move was played.
void retimeSearch(const SearchLimits& limits);

// Searches the position for the side to move, which the caller has made
// engineSide (move texts and the castling bonus depend on it), within the
// limits; the result record says what it found.
void think(const SearchLimits& limits, SearchResult& result);

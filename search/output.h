// Thinking lines and end-of-search statistics.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "search/tree.h"

void printLine(const PathMove* line);
void printThinkingLine(int depth, int value);

// End-of-search statistics, in the order think prints them.
void printNodeStatistics(double elapsedSeconds);  // speed over the last iteration's elapsed time
void printTableStatistics();
void printMoveGenStatistics();

// The table move that failed its sanity check: "Illegal move" and, inside
// the tree, the error line.
void reportIllegalTableMove(const Move& move, bool insideTree);

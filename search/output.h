// Thinking lines and end-of-search statistics.
#pragma once
#include <cstdint>

#include "search/node.h"

void printLine(const PathMove* line);
void printThinkingLine(int depth, int value);

// End-of-search statistics, in the order think prints them.
void printNodeStatistics(double elapsedSeconds);  // speed over the last iteration's elapsed time
void printTableStatistics();
void printMoveGenStatistics();

// Messages of the search that arise inside the tree, kept here so the
// search files themselves hold no formatted printing.
void reportIllegalTableMove(const Move& move, bool insideTree);
[[noreturn]] void reportOutOfMemory();

// Thinking lines and end-of-search statistics.
#pragma once
#include <cstdint>

#include "search/node.h"

void printLine(const PathMove* line);
void printThinkingLine(int depth, int value);

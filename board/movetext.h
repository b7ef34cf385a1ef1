// Move text: the engine's display form of a move, and recognition of the
// opponent's move text.
#pragma once
#include <cstdint>

#include "core/types.h"

extern char captureMark;
extern uint8_t ignoreFirstEmptyMove;

// Writes at most 9 characters and a NUL into out (room for 10).
void formatMoveText(const Move& move, char* out);
// Finds the opponent's move for text, plays it and counts it, or prints the
// error line. The text is copied first, so any length is safe.
void parseMove(const char* text);

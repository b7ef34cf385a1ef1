// Move input: recognising the opponent's move text and playing it.
#pragma once
#include <cstdint>

// Set by a new game: the first empty move line is passed over without an
// error.
extern uint8_t ignoreFirstEmptyMove;

// Finds the opponent's move for text, plays it and counts it, or prints the
// error line. The text is copied first, so any length is safe.
void parseMove(const char* text);

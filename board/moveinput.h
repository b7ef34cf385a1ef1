// Move input: recognising the opponent's move text and playing it.
#pragma once
#include <cstdint>

// Set by a new game: the first empty move line is passed over without an
// error.
extern uint8_t ignoreFirstEmptyMove;

// Written by parseMove for the driver, which adds them to its move count and
// score after each call: whether the text named a move, which was played,
// and the shift of the engine's score for the castling rights the moving
// side held (one castling incentive per right looked at: down for White, up
// for Black).
extern uint8_t playedInputMove;
extern int16_t castlingScoreShift;

// Finds the opponent's move for text and plays it, or prints the error line.
// The text is copied first, so any length is safe.
void parseMove(const char* text);

// Move input: recognising the opponent's move text and playing it.
#pragma once
#include <cstdint>

// Set by a new game: the first empty move line is passed over without an
// error.
extern uint8_t ignoreFirstEmptyMove;

// What a move text came to, and what the driver adds to its score: the
// shift of the engine's score for the castling rights the moving side held
// (one castling incentive per right looked at: down for White, up for Black).
enum MoveInputOutcome : uint8_t {
  inputPlayed,
  inputPassedOver,     // the first empty text after a new game
  inputMoveRequired,   // an empty text
  inputNoMove,         // no legal move's text begins with it
  inputGameTooLong,    // the record has no room for a move
};
struct MoveInput {
  MoveInputOutcome outcome;
  int16_t castlingScoreShift;
  // inputNoMove: the text as it was matched (the normalised form);
  // inputGameTooLong: the text as sent, cut to 255 characters.
  char text[264];
};

// Finds the opponent's move for text and plays it. The text is copied
// first, so any length is safe.
MoveInput parseMove(const char* text);

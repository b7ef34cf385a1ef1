// Piece values and the material census before each engine search.
#pragma once
#include <cstdint>

// The values a fresh process starts from: resetting is material = MaterialState{}.
struct MaterialState {
  // The game phase: set by the census and by the driver's endgame test, never
  // cleared (a new game keeps it); the piece values and the piece-square tables
  // follow it.
  uint8_t endgameFlag = 0;

  // Written by the census. Kept once set: a side without anything but its king
  // (bareKing) or with pawns only (onlyPawns), read by the search's depth cap;
  // the material the draw claims and draw offers of the driver read.
  uint8_t bareKing[2] = {0, 0};
  uint8_t onlyPawns[2] = {0, 0};
  uint8_t insufficientMaterial = 0;
  uint8_t futilePosition = 0;
  // Written by every census: this one found the futile material, and the
  // driver then counts a draw as offered.
  uint8_t futileNow = 0;
};
extern MaterialState material;

void setPieceValues();
void materialCensus();

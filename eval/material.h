// Piece values and the material census before each engine search.
#pragma once
#include <cstdint>

// The game phase: set by the census and by the driver's endgame test, never
// cleared (a new game keeps it); the piece values and the piece-square tables
// follow it.
extern uint8_t endgameFlag;

// Written by the census. Kept once set: a side without anything but its king
// (bareKing) or with pawns only (onlyPawns), read by the search's depth cap;
// the material the draw claims and draw offers of the driver read.
extern uint8_t bareKing[2];
extern uint8_t onlyPawns[2];
extern uint8_t insufficientMaterial;
extern uint8_t futilePosition;
// Written by every census: this one found the futile material, and the
// driver then counts a draw as offered.
extern uint8_t futileNow;

void setPieceValues();
void materialCensus();

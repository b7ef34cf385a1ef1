// Piece values and the material census before each engine search.
#pragma once
#include <cstdint>

#include "core/types.h"

extern uint8_t bareKing[2];
extern uint8_t onlyPawns[2];

void setPieceValues();
void materialCensus();

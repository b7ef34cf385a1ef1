// Playing and taking back a move with every incremental update.
#pragma once
#include <cstdint>

#include "core/types.h"

// Plays a legal move of the side to move; returns the new position key.
uint64_t makeMove(const Move& move);
// Takes back the move that led to the current ply (gamePly > 0).
void unmakeMove();

// Playing and taking back a move with every incremental update.
#pragma once
#include <cstdint>

#include "config/settings.h"
#include "board/position.h"
#include "core/types.h"

// The castling incentive make adds for a short castling (half for a long one).
inline int castlingIncentive() { return pos.castleBonusRaisedAt == castleBonusSets + 1 ? 200 : castleBonus; }

// Plays a legal move of the side to move; returns the new position key.
uint64_t makeMove(const Move& move);
// Takes back the move that led to the current ply (gamePly > 0).
void unmakeMove();

// Playing and taking back a move with every incremental update.
#pragma once
#include <cstdint>

#include "config/settings.h"
#include "core/types.h"

// Written by make: castleBonusSets + 1 once the engine, playing Black, has
// castled (in the game or the search) since a setting last set the bonus;
// the incentive is 200 from then on, until a setting sets it again.
extern uint32_t castleBonusRaisedAt;

// The castling incentive make adds for a short castling (half for a long one).
inline int castlingIncentive() { return castleBonusRaisedAt == castleBonusSets + 1 ? 200 : castleBonus; }

// Plays a legal move of the side to move; returns the new position key.
uint64_t makeMove(const Move& move);
// Takes back the move that led to the current ply (gamePly > 0).
void unmakeMove();

// Playing and taking back a move with every incremental update.
#pragma once
#include <cstdint>

#include "config/settings.h"
#include "board/position.h"
#include "core/types.h"

// The castling incentive make adds for a short castling (half for a long one).
inline int castlingIncentive() {
  return pos.castleBonusRaisedAt == settings.castleBonusSets + 1 ? 200 : settings.castleBonus;
}

// Plays a legal move of the side to move; returns the new position key.
uint64_t makeMove(const Move& move);
// Takes back the move that led to the current ply (gamePly > 0).
void unmakeMove();

// Playing and taking back a move of a position whose own moves are then only
// counted (the perft's last ply): the board, the piece lists and masks, the
// kings, the castling rights, the en-passant square, the side to move and
// the ply, and nothing the count does not read (no key, score, material or
// record entry). The move is given again to take it back.
void makeMoveForCount(const Move& move);
void unmakeMoveForCount(const Move& move);

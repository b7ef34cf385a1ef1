// Precomputed destination tables: every row is zero-terminated.
#pragma once
#include "core/types.h"

struct PawnPush {
  Square single;
  Square twoStep;  // 0 unless the pawn stands on its start rank
};

// Written by initMoveTables.
extern Square knightTargets[153][9];
extern Square diagonalRays[153][4][8];   // directions in diagonalDir order
extern Square straightRays[153][4][8];   // directions in straightDir order
extern PawnPush pawnPush[2][153];
extern Square pawnCaptureTargets[2][153][2];

// Must run on a board in the state clearPosition leaves.
void initMoveTables();

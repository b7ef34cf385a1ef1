// The driver's own state: what only the command loop, its time control and
// the adjudication read and write. The flags the lower layers read are in
// core/gamestate.
#pragma once
#include <cstdint>

#include "core/gamestate.h"
#include "core/types.h"

extern const char* const versionText;

// Written by the command handlers.
extern int maxDepth;
extern int levelMoves;
extern int clockTime;           // centiseconds
extern int timeIncrement;       // seconds
extern int movesLeft;
extern int movesLeftTenth;
extern int moveCount;
extern uint8_t gameInitialised;
extern uint8_t blackToMoveSetup;

// The first word of the current input line; after a search the engine's move text.
extern char commandWord[256];
// Set when a search under a depth limit of 0 returned no move: the engine
// waits for "sd" with another depth, "go" or "new" instead of searching again.
extern uint8_t depthLimitHold;

// Written by the engine's search (bestMove, bestScore), the move input's
// score shift and the score report (lastBestScore).
extern Move bestMove;
extern int16_t bestScore;
extern float lastBestScore;

// Written by the adjudication (drawOffered also after the material census).
extern int resignCounter;
extern uint8_t drawOffered;
extern int futileOffers;
extern int drawRequests;

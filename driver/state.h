// Driver state shared with the other modules: the game flags and counters
// the search, the move input and the adjudication read and write.
#pragma once
#include <cstdint>

#include "core/types.h"

extern const char* const versionText;

extern Colour engineSide;
extern uint8_t forceMode;
extern uint8_t analyzeMode;
extern uint8_t icsMode;
extern uint8_t xboardMode;
extern int maxDepth;
extern int timeBudget;          // milliseconds
extern int levelMoves;
extern int clockTime;           // centiseconds
extern int timeIncrement;       // seconds
extern int movesLeft;
extern int movesLeftTenth;
extern uint8_t postMode;
extern int moveCount;
extern int concedeScore;
extern int resignCount;
extern uint8_t memoryCommandEnabled;
extern int requestedTtBits;
extern uint8_t gameInitialised;
extern uint8_t positionEdited;
extern uint8_t blackToMoveSetup;
extern uint8_t endgameFlag;
extern uint8_t moveNowRequest;
extern uint8_t bookThinkerMode;

// The first word of the current input line; after a search the engine's move text.
extern char commandWord[256];
// Set when a search under a depth limit of 0 returned no move: the engine
// waits for "sd" with another depth, "go" or "new" instead of searching again.
extern uint8_t depthLimitHold;

extern Move bestMove;
extern int16_t bestScore;
extern float lastBestScore;

// Adjudication.
extern int resignCounter;
extern uint8_t drawOffered;
extern uint8_t futilePosition;
extern int futileOffers;
extern int drawRequests;
extern uint8_t insufficientMaterial;
extern uint8_t repetitionDraw;
extern uint8_t fiftyMoveDraw;

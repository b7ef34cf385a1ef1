// The driver's own state: what only the command loop, its time control and
// the adjudication read and write. The flags the lower layers read are in
// core/gamestate.
#pragma once
#include <cstdint>

#include "core/gamestate.h"
#include "core/types.h"

extern const char* const versionText;

// The values a fresh process starts from: resetting is driver = DriverState{}.
struct DriverState {
  // Written by the command handlers.
  int maxDepth = 96;
  int levelMoves = 40;
  int clockTime = 0;      // centiseconds
  int timeIncrement = 0;  // seconds
  int movesLeft = 0;
  int movesLeftTenth = 0;
  int moveCount = 0;
  uint8_t gameInitialised = 0;
  uint8_t blackToMoveSetup = 0;

  // The first word of the current input line; after a search the engine's move text.
  char commandWord[256] = {0};
  // Set when a search under a depth limit of 0 returned no move: the engine
  // waits for "sd" with another depth, "go" or "new" instead of searching again.
  uint8_t depthLimitHold = 0;

  // Written by the score report: the score of the engine's last move.
  float lastBestScore = 0.0f;

  // Written by "st", "time", "sd" and "go": the budget of the engine's next
  // search, in milliseconds, which its limits record carries.
  int timeBudget = 0;

  // Written by the adjudication (drawOffered also after the material census).
  int resignCounter = 0;
  uint8_t drawOffered = 0;
  int futileOffers = 0;
  int drawRequests = 0;
};
extern DriverState driver;

#include "driver/state.h"

const char* const versionText = "1.35wb NC";

int maxDepth = 96;
int levelMoves = 40;
int clockTime = 0;
int timeIncrement = 0;
int movesLeft = 0;
int movesLeftTenth = 0;
int moveCount = 0;
uint8_t gameInitialised = 0;
uint8_t blackToMoveSetup = 0;

char commandWord[256] = {0};
uint8_t depthLimitHold = 0;

Move bestMove = {0, 0, 0, 0, 0, 0};
int16_t bestScore = 0;
float lastBestScore = 0.0f;

int resignCounter = 0;
uint8_t drawOffered = 0;
int futileOffers = 0;
int drawRequests = 0;

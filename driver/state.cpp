#include "driver/state.h"

const char* const versionText = "1.35wb NC";

Colour engineSide = Black;
uint8_t forceMode = 0;
uint8_t analyzeMode = 0;
uint8_t icsMode = 0;
uint8_t xboardMode = 0;
int maxDepth = 96;
int timeBudget = 0;
int levelMoves = 40;
int clockTime = 0;
int timeIncrement = 0;
int movesLeft = 0;
int movesLeftTenth = 0;
uint8_t postMode = 1;
int moveCount = 0;
int concedeScore = 900;
int resignCount = 3;
uint8_t memoryCommandEnabled = 1;
int requestedTtBits = 0;
uint8_t gameInitialised = 0;
uint8_t positionEdited = 0;
uint8_t blackToMoveSetup = 0;
uint8_t endgameFlag = 0;
uint8_t moveNowRequest = 0;
uint8_t bookThinkerMode = 0;

char commandWord[256] = {0};
uint8_t depthLimitHold = 0;

Move bestMove = {0, 0, 0, 0, 0, 0};
int16_t bestScore = 0;
float lastBestScore = 0.0f;

int resignCounter = 0;
uint8_t drawOffered = 0;
uint8_t futilePosition = 0;
int futileOffers = 0;
int drawRequests = 0;
uint8_t insufficientMaterial = 0;
uint8_t repetitionDraw = 0;
uint8_t fiftyMoveDraw = 0;

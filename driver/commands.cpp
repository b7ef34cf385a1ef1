#include "driver/commands.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/display.h"
#include "board/edit.h"
#include "board/keytables.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/moveinput.h"
#include "board/movetext.h"
#include "board/position.h"
#include "board/takeback.h"
#include "config/settings.h"
#include "driver/adjudication.h"
#include "driver/help.h"
#include "driver/newgame.h"
#include "driver/state.h"
#include "driver/timecontrol.h"
#include "eval/material.h"
#include "platform/platform.h"
#include "search/clockwatch.h"
#include "search/think.h"

namespace {

constexpr size_t kLineSize = 256;
char inputLine[kLineSize];

// A line holding any of these is not a move.
constexpr const char* kNonMoveCharacters = "ijklmopstuvwxyz90";

constexpr const char* kFeatureLines[] = {
    "feature colors=1\n",
    nullptr,  // the name line, which carries the version text
    "feature time=1\n",
    "feature pause=0\n",
    "feature sigint=0\n",
    "feature sigterm=0\n",
    "feature reuse=0\n",
    "feature draw=1\n",
    "feature random=0\n",
    "feature variants=\"normal,nocastle\"\n",
    "feature setboard=0\n",
    "feature ping=0\n",
    "feature ics=1\n",
    "feature memory=1\n",
    "feature name=1\n",
    "feature analyze=1\n",
    "feature done=1\n",
};
static_assert(sizeof(kFeatureLines) / sizeof(kFeatureLines[0]) == 17, "seventeen feature lines");

int clampToInt(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text after the first word of the line.
const char* afterFirstWord(const char* line) {
  while (isBlank(*line)) ++line;
  while (*line != '\0' && !isBlank(*line)) ++line;
  return line;
}

// Reads a decimal number like "%d" (leading blanks, sign, digits) without
// its undefined overflow: out-of-range numbers saturate. False when no
// digits follow, and the value is left alone.
bool readNumber(const char*& text, int& value) {
  char* end = nullptr;
  long long v = strtoll(text, &end, 10);
  if (end == text) return false;
  text = end;
  value = clampToInt(v);
  return true;
}

bool readArgumentNumber(int& value) {
  const char* text = afterFirstWord(inputLine);
  if (readNumber(text, value)) return true;
  // The protocol always sends the number; by hand it can be missing.
  printf("Error (missing number): %s\n", commandWord);
  return false;
}

// The second word of the line, at most 255 characters; empty when none.
void readSecondWord(char* word) {
  word[0] = '\0';
  sscanf(afterFirstWord(inputLine), "%255s", word);
}

int kingsOf(Colour c) {
  int kings = 0;
  for (int i = 0; i < pieceCount[c]; ++i)
    if (pieceList[c][i].piece & kingBit) ++kings;
  return kings;
}

// The move generator and the search need exactly one king a side: they
// measure pins, checks and mates from kingSquare. Only "edit" can set up
// anything else.
bool kingsInPlace() {
  for (Colour c = Black; c <= White; ++c) {
    const int kings = kingsOf(c);
    if (kings != 1) {
      printf("Error (illegal position): %s has %d kings\n", c == White ? "White" : "Black", kings);
      return false;
    }
  }
  return true;
}

// Until a game or a set-up exists there is nothing to play: the engine only
// answers commands.
bool enginesTurn() {
  return (gameInitialised || positionEdited) && engineSide == sideToMove && !forceMode && !depthLimitHold;
}

// A move, "go" or "analyze" before any "new" or "edit" would meet an empty
// board: set the game up first. Commands sent before it keep their effect
// (GUIs send "force", "sd" or "st" and then moves without any "new"), so only
// the board and the tables are new.
void ensureGameSetUp() {
  if (gameInitialised || positionEdited) return;
  const uint8_t force = forceMode, hold = depthLimitHold;
  const int depth = maxDepth, budget = timeBudget, tenth = movesLeftTenth, moves = moveCount;
  newGameInit();
  gameInitialised = 1;
  forceMode = force;
  depthLimitHold = hold;
  maxDepth = depth;
  timeBudget = budget;
  movesLeftTenth = tenth;
  moveCount = moves;
}

bool isLegalMove(Square from, Square to) {
  if (kingsOf(Black) != 1 || kingsOf(White) != 1) return false;
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  bool found = false;
  for (uint16_t i = 0; i < count; ++i) found = found || (list[i].from == from && list[i].to == to);
  if (count > 0) releaseMoveList(list);
  return found;
}

// "a2a3" is a move wherever it is legal: xboard sets up a Black-to-move
// position with "new", "force", "a2a3", "edit" (the edit keeps the side to
// move), and a game may open 1.a3. Only in a set-up position where it is
// no move does it say that Black is to move, as it did for older GUIs.
bool isBlackToMoveFlag() {
  ensureGameSetUp();
  return gamePly == 0 && !isLegalMove(makeSquare(1, 2), makeSquare(1, 3));
}

// The protocol's "white" and "black" set the side to move; only in the
// set-up position, where no move of the record says otherwise.
void setUpSideToMove(Colour c) {
  if (gamePly != 0 || !(gameInitialised || positionEdited)) return;
  sideToMove = c;
  if (c == White) blackToMoveSetup = 0;
}

// After "edit", a king and a rook on their original squares keep the right
// to castle on that side, as the GUIs assume.
void grantHomeCastlingRights() {
  struct Right {
    uint8_t bit;
    Colour colour;
    Square king;
    Square rook;
    int keyIndex;
  };
  static constexpr Right kRights[] = {
      {WS, White, makeSquare(5, 1), makeSquare(8, 1), 0},
      {WL, White, makeSquare(5, 1), makeSquare(1, 1), 1},
      {BS, Black, makeSquare(5, 8), makeSquare(8, 8), 0},
      {BL, Black, makeSquare(5, 8), makeSquare(1, 8), 1},
  };
  for (const Right& r : kRights) {
    if (board[r.king] != (r.colour | kingBit) || board[r.rook] != (r.colour | rookBit)) continue;
    castleRights[gamePly] |= r.bit;
    hashKey[gamePly] ^= castlingHashTable[r.colour][r.keyIndex];
  }
}

// The set-up flag puts Black to move only in the set-up position itself;
// later in the game it would contradict the board.
void applyBlackToMoveSetup() {
  if (blackToMoveSetup && gamePly == 0) sideToMove = Black;
}

void printFeatures() {
  for (const char* line : kFeatureLines) {
    if (line == nullptr)
      printf("feature myname=\"MorVane %s by R.Halvorn\"\n", versionText);
    else
      fputs(line, stdout);
  }
}

void commandGo() {
  ensureGameSetUp();
  int n = moveCount;
  if (blackToMoveSetup) {
    applyBlackToMoveSetup();
    n = moveCount - 1;
  }
  engineSide = sideToMove;
  forceMode = 0;
  depthLimitHold = 0;
  if (n > 0) {
    movesLeft = clampToInt(static_cast<int64_t>(levelMoves) - n / 2);
    movesLeftTenth = movesLeft / 10;
    timeBudget = clampToInt(static_cast<int64_t>(timeBudget) + movesLeftTenth);
    moveCount = n / 2 + 1;
  } else {
    moveCount = n + 1;
  }
}

void commandMemory() {
  int n = 0;
  if (!memoryCommandEnabled || !readArgumentNumber(n)) return;
  for (const HashSize& size : kHashSizes) {
    if (n < size.below) {
      requestedTtBits = size.bits;
      return;
    }
  }
}

// A decimal number with an optional fraction, "%d" or "0.2"; false when no
// digit follows. Saturates like readNumber.
bool readDecimal(const char*& text, double& value) {
  char* end = nullptr;
  const double v = strtod(text, &end);
  if (end == text || std::isnan(v)) return false;
  text = end;
  value = v < -1e12 ? -1e12 : v > 1e12 ? 1e12 : v;
  return true;
}

int64_t secondsToMs(double seconds) { return static_cast<int64_t>(seconds * 1000.0 + (seconds < 0 ? -0.5 : 0.5)); }

void commandLevel() {
  // "level MPS BASE INC": BASE is minutes or minutes:seconds, INC seconds
  // with a fraction ("level 0 0:20 0.2").
  const char* text = afterFirstWord(inputLine);
  int moves = 0;
  if (!readNumber(text, moves)) {
    printf("Error (missing number): %s\n", commandWord);
    return;
  }
  levelMoves = moves;
  sessionMoves = moves > 0 ? moves : 0;
  perMoveMs = -1;  // a clock replaces "st"
  int minutes = 0;
  if (!readNumber(text, minutes)) return;
  clockTime = minutes;
  if (*text == ':') {
    ++text;
    int seconds = 0;
    readNumber(text, seconds);
  }
  double increment = 0;
  if (!readDecimal(text, increment)) return;
  timeIncrement = clampToInt(static_cast<int64_t>(increment));
  incrementMs = secondsToMs(increment);
}

// The engine's search for the side to move; a root without a legal move ends
// the game.
void engineSearch(int8_t limit) {
  engineSide = sideToMove;
  think(limit, bestMove, bestScore);
  if (noLegalMove) reportNoLegalMove();
}

void commandAnalyze() {
  ensureGameSetUp();
  forceMode = 1;
  analyzeMode = 1;
  timeBudget = 10000000;
  clearMoveTimeLimits();  // analysis runs until a line arrives
  maxDepth = 96;
  applyBlackToMoveSetup();
  if (!kingsInPlace()) return;
  engineSearch(96);
}

void editDialogue() {
  positionEdited = 1;
  // The protocol's edit never changes the side to move.
  const Colour side = sideToMove;
  editInit();
  sideToMove = side;
  Colour colour = White;
  char line[kLineSize];
  while (readInputLine(line, sizeof line)) {
    const char first = line[0];
    if (first == '.') break;
    if (first == '#') continue;
    if (first == 'c') {
      colour = colour == White ? Black : White;
      continue;
    }
    if (first != '\0' && strchr("BKNPQR", first) != nullptr && line[1] >= 'a' && line[1] <= 'h' &&
        line[2] >= '1' && line[2] <= '8') {
      const char text[5] = {colour == White ? 'W' : 'B', first, line[1], line[2], '\0'};
      placePieceText(text);
    }
  }
  grantHomeCastlingRights();
  displayBoard();
}

void moveOrUnknown() {
  if (strpbrk(inputLine, kNonMoveCharacters) == nullptr) {
    ensureGameSetUp();
    if (!kingsInPlace()) return;
    // While the depth limit holds the engine, the user moves for it: its
    // moves are read as in force mode, not formatted as the engine's own.
    const uint8_t force = forceMode;
    if (depthLimitHold) forceMode = 1;
    parseMove(commandWord);
    forceMode = force;
    bestScore = static_cast<int16_t>(bestScore + castlingScoreShift);
    if (playedInputMove) ++moveCount;
  } else if (moveCount != 0) {
    printf("Error (unknown command): %s\n", commandWord);
  }
}

bool is(const char* word) { return strcmp(commandWord, word) == 0; }

void dispatch() {
  int n = 0;
  if (is("quit")) {
    printf("\nmorvane terminating!\n");
    if (icsMode) printf("tellics say morvane terminating!\n");
    exit(0);
  } else if (is("exit") && analyzeMode) {
    analyzeMode = 0;
  } else if (is("go")) {
    commandGo();
  } else if (is("new")) {
    clearTimeControls();
    gameInitialised = 1;
    newGameInit();
    engineSide = Black;
    moveCount = 0;
    blackToMoveSetup = 0;  // a new game starts with White to move
    if (icsMode) printf("tellics say Thanks for playing me!\n");
  } else if (is("sd")) {
    if (!readArgumentNumber(n)) return;
    maxDepth = static_cast<int8_t>(n & 0xFF);
    timeBudget = 33554432;
    depthOnly = 1;
    if (maxDepth != 0) depthLimitHold = 0;
    printf("\ndepth set to %d\n", n);
  } else if (is("protover")) {
    printFeatures();
  } else if (is("variant")) {
    char name[kLineSize];
    readSecondWord(name);
    if (name[0] != '\0' && strcmp(name, "normal") != 0 && strcmp(name, "nocastle") != 0)
      printf("unknown variant\n");
  } else if (is("memory")) {
    commandMemory();
  } else if (is("ics")) {
    // The GUI sends a minus sign when there is no server.
    icsMode = inputLine[4] == '-' ? 0 : 1;
  } else if (is("told")) {
    printf("tellics kibitz %s\n", strlen(inputLine) >= 5 ? inputLine + 5 : "");
    printf("tellics draw\n");
  } else if (is("whispered") || is("heardkibitz") || is("heardshout") || is("heardsshout") || is("rating")) {
  } else if (is("edit")) {
    editDialogue();
  } else if (is("white")) {
    engineSide = bookThinkerMode ? White : Black;
    setUpSideToMove(White);
  } else if (is("black")) {
    engineSide = bookThinkerMode ? Black : White;
    ++moveCount;
    setUpSideToMove(Black);
  } else if (is("a2a3") && isBlackToMoveFlag()) {
    blackToMoveSetup = 1;
    sideToMove = Black;
  } else if (is("force")) {
    engineSide = Black;
    forceMode = 1;
  } else if (is("draw")) {
    answerDrawOffer();
  } else if (is("result")) {
    // The game is over: no search, no move, until a new game or "go".
    engineSide = Black;
    forceMode = 1;
  } else if (is("st")) {
    if (!readArgumentNumber(n)) return;
    timeBudget = clampToInt(static_cast<int64_t>(n) * 1000);
    perMoveMs = n < 0 ? 0 : static_cast<int64_t>(n) * 1000;
  } else if (is("undo")) {
    char count[kLineSize];
    readSecondWord(count);
    const char* digits = count;
    if (count[0] != '\0' && gamePly > 0 && !readNumber(digits, n)) {
      printf("Error (missing number): %s\n", commandWord);
      return;
    }
    takeBack(count);
  } else if (is("remove")) {
    takeBack("2");
  } else if (is("ping")) {
    if (readArgumentNumber(n)) printf("pong %d\n", n);
  } else if (is("name")) {
    char name[kLineSize];
    readSecondWord(name);
    if (name[0] == '\0') return;
    printf("opponent's name is %s\n", name);
    if (icsMode) printf("tellics say Morvane is playing %s\n", name);
  } else if (is("analyze")) {
    commandAnalyze();
  } else if (is("time")) {
    if (!readArgumentNumber(n)) return;
    clockTime = n;
    noteClock(n < 0 ? 0 : static_cast<int64_t>(n) * 10);
    movesLeftTenth = movesLeft / 10;
    // Under "st" the clock does not replace the per-move time; the limits of
    // the move shorten it when the clock cannot afford it.
    if (perMoveMs < 0) timeBudget = clockTimeBudget(clockTime, incrementMs, timeAdjust, movesLeftTenth);
  } else if (is("level")) {
    commandLevel();
  } else if (is("?")) {
    // Move now: the search reads it while it thinks. Here no search runs.
  } else if (is("otim")) {
  } else if (is("post")) {
    postMode = 1;
    printf("Thinking output (pv lines) is on\n");
  } else if (is("nopost")) {
    postMode = 0;
    printf("Thinking output (pv lines) is off\n");
  } else if (is("random")) {
  } else if (is("xboard")) {
    xboardMode = 1;
    printf("feature done=0\n");
  } else if (is("computer") || is("easy") || is("hard") || is("accepted") || is("rejected")) {
  } else if (is("help") && !xboardMode) {
    printConsoleHelp();
  } else if (is(".") && analyzeMode) {
    // The GUI's request for a status line while analysing: none is sent.
  } else {
    moveOrUnknown();
  }
}

// The engine's turn; false when the game is over for this process.
bool playEngineMove() {
  if (gamePly >= kMaxGamePlies) {
    // The game record has no room for another ply of game and search.
    printf("Error (game too long): no room for another move after %d plies\n", gamePly);
    forceMode = 1;
    return true;
  }
  if (!kingsInPlace()) {
    forceMode = 1;  // wait, as after a game end, for a new game or set-up
    return true;
  }
  endgameTest();
  materialCensus();
  if (futileNow) drawOffered = 1;
  const int64_t started = clockMilliseconds();
  setMoveTimeLimits(gamePly);
  queueLinesAlreadyWaiting();
  watchMoveNow = 1;
  engineSearch(static_cast<int8_t>(maxDepth & 0xFF));
  watchMoveNow = 0;
  // The GUI ended the turn while the engine thought: no move; the loop
  // reads the line that ended it.
  if (turnAbandoned) return true;
  if (bestMove.from == 0) {
    // No legal move: the result is out and force mode set.
    // Otherwise the depth limit 0 allowed no search: searching again would
    // never end, so wait for another depth or "go".
    if (!forceMode) {
      printf("Error (depth limit): a depth of 0 allows no search\n");
      depthLimitHold = 1;
    }
    return true;
  }
  if (resignationTest() || drawClaims()) return false;
  formatMoveText(bestMove, commandWord);
  printf("move %s\n", commandWord);
  noteMoveTime(clockMilliseconds() - started);
  displayBoard();
  // xboard takes every line beginning "move " for a move: comment it out.
  printf(xboardMode ? "# move count = %d\n" : "move count = %d\n", moveCount);
  // The move is on the board before the reports, so that a mating move,
  // after which the game is over, can be taken back like any other.
  makeMove(bestMove);
  if (!afterMoveReports()) drawOffers();
  return true;
}

}  // namespace

int clockTimeBudget(int clock, int64_t incrementMs, int adjust, int tenth) {
  // A divisor below 1 cannot come from the settings file, which refuses it.
  const int64_t divisor = 100 - static_cast<int64_t>(adjust) < 1 ? 1 : 100 - static_cast<int64_t>(adjust);
  return clampToInt(incrementMs + clock / divisor * 10 + tenth);
}

void executeLine(const char* line) {
  const size_t length = strnlen(line, kLineSize - 1);
  memcpy(inputLine, line, length);
  inputLine[length] = '\0';
  if (inputLine[0] == '\n') return;
  commandWord[0] = '\0';
  if (sscanf(inputLine, "%255s", commandWord) != 1) return;  // no word at all
  if (!xboardMode) printf("\n> ");
  dispatch();
}

void commandLoop() {
  lastBestScore = 0;
  repeatKingMoves = 0;
  char line[kLineSize];
  for (;;) {
    // A turn that a line ended waits until the lines read while the engine
    // thought, that one the last, have been carried out.
    if (turnAbandoned && !linesQueued()) turnAbandoned = 0;
    if (enginesTurn() && !turnAbandoned) {
      if (!playEngineMove()) return;
      continue;
    }
    if (!readInputLine(line, sizeof line)) return;
    executeLine(line);
  }
}

#include "driver/xboard.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/castling.h"
#include "board/edit.h"
#include "board/keytables.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/moveinput.h"
#include "board/movetext.h"
#include "board/position.h"
#include "config/settings.h"
#include "driver/adjudication.h"
#include "driver/bench.h"
#include "driver/game.h"
#include "driver/help.h"
#include "driver/newgame.h"
#include "driver/state.h"
#include "driver/strength.h"
#include "driver/timecontrol.h"
#include "driver/words.h"
#include "driver/xboardtext.h"
#include "eval/material.h"
#include "platform/platform.h"
#include "search/clockwatch.h"
#include "search/report.h"
#include "search/think.h"
#include "search/transtable.h"

namespace {

constexpr size_t kLineSize = 256;
char inputLine[kLineSize];

// Set when a move, a take-back, a new game or a set-up changed the board
// while the engine analyses: the loop then analyses the new position, as the
// GUI's analysis mode sends no second "analyze".
uint8_t analysisStale = 0;
// Set by "hard", cleared by "easy": ponder after each of the engine's moves.
uint8_t ponderOn = 0;
// The reply the engine's latest move expects, until the opponent's turn has
// been pondered (or the guess could not be).
Move guessToPonder{};
// The reply the engine's last line expects, and the position it is for: the
// hint while that position stands.
Move hintReply{};
uint64_t hintKey = 0;
void boardChangedInAnalysis() {
  if (game.analyzeMode) analysisStale = 1;
}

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
    "feature variants=\"normal,nocastle,fischerandom\"\n",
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
  printf("Error (missing number): %s\n", driver.commandWord);
  return false;
}

// The second word of the line, at most 255 characters; empty when none.
void readSecondWord(char* word) {
  word[0] = '\0';
  sscanf(afterFirstWord(inputLine), "%255s", word);
}

int kingsOf(Colour c) {
  int kings = 0;
  for (int i = 0; i < pos.pieceCount[c]; ++i)
    if (pos.pieceList[c][i].piece & kingBit) ++kings;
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
  return (driver.gameInitialised || game.positionEdited) && game.engineSide == pos.sideToMove && !game.forceMode &&
         !driver.depthLimitHold;
}

// A move, "go" or "analyze" before any "new" or "edit" would meet an empty
// board: set the game up first. Commands sent before it keep their effect
// (GUIs send "force", "sd" or "st" and then moves without any "new"), so only
// the board and the tables are new.
void ensureGameSetUp() {
  if (driver.gameInitialised || game.positionEdited) return;
  const uint8_t force = game.forceMode, hold = driver.depthLimitHold;
  const int depth = driver.maxDepth, budget = driver.timeBudget, tenth = driver.movesLeftTenth, moves = driver.moveCount;
  startNewGame();
  game.forceMode = force;
  driver.depthLimitHold = hold;
  driver.maxDepth = depth;
  driver.timeBudget = budget;
  driver.movesLeftTenth = tenth;
  driver.moveCount = moves;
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
  return pos.gamePly == 0 && !isLegalMove(makeSquare(1, 2), makeSquare(1, 3));
}

// The protocol's "white" and "black" set the side to move; only in the
// set-up position, where no move of the record says otherwise.
void setUpSideToMove(Colour c) {
  if (pos.gamePly != 0 || !(driver.gameInitialised || game.positionEdited)) return;
  pos.sideToMove = c;
  if (c == White) driver.blackToMoveSetup = 0;
}

// The set-up flag puts Black to move only in the set-up position itself;
// later in the game it would contradict the board.
void applyBlackToMoveSetup() {
  if (driver.blackToMoveSetup && pos.gamePly == 0) pos.sideToMove = Black;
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
  int n = driver.moveCount;
  if (driver.blackToMoveSetup) {
    applyBlackToMoveSetup();
    n = driver.moveCount - 1;
  }
  game.engineSide = pos.sideToMove;
  game.forceMode = 0;
  driver.depthLimitHold = 0;
  if (n > 0) {
    driver.movesLeft = clampToInt(static_cast<int64_t>(driver.levelMoves) - n / 2);
    driver.movesLeftTenth = driver.movesLeft / 10;
    driver.timeBudget = clampToInt(static_cast<int64_t>(driver.timeBudget) + driver.movesLeftTenth);
    driver.moveCount = n / 2 + 1;
  } else {
    driver.moveCount = n + 1;
  }
}

void commandMemory() {
  int n = 0;
  if (!settings.memoryCommandEnabled || !readArgumentNumber(n)) return;
  for (const HashSize& size : kHashSizes) {
    if (n < size.below) {
      settings.requestedTtBits = size.bits;
      return;
    }
  }
  // Beyond the listed sizes: the largest table that fits.
  settings.requestedTtBits = largestTableBitsWithin(static_cast<uint64_t>(n));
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
    printf("Error (missing number): %s\n", driver.commandWord);
    return;
  }
  driver.levelMoves = moves;
  timing.sessionMoves = moves > 0 ? moves : 0;
  timing.perMoveMs = -1;  // a clock replaces "st"
  int minutes = 0;
  if (!readNumber(text, minutes)) return;
  driver.clockTime = minutes;
  if (*text == ':') {
    ++text;
    int seconds = 0;
    readNumber(text, seconds);
  }
  double increment = 0;
  if (!readDecimal(text, increment)) return;
  driver.timeIncrement = clampToInt(static_cast<int64_t>(increment));
  timing.incrementMs = secondsToMs(increment);
}

// The limits of the engine's next search as the commands left them: "level"
// and "time" the clock, "st" the move time, "sd" the depth, and the budget
// they set; the iteration limit as the search takes it.
SearchLimits& xboardLimits(int depthLimit) {
  static SearchLimits limits;
  limits = SearchLimits{};
  limits.clockMs = timing.engineClockMs;
  limits.incrementMs = timing.incrementMs;
  limits.moveTimeMs = timing.perMoveMs;
  limits.depthOnly = timing.depthOnly != 0;
  limits.budgetMs = driver.timeBudget;
  limits.iterationLimit = static_cast<int8_t>(depthLimit & 0xFF);
  return limits;
}

// The engine's search for the side to move; a root without a legal move ends
// the game.
void engineSearch(SearchLimits& limits) {
  if (searchPosition(limits).noLegalMove) reportNoLegalMove();
}

void commandAnalyze() {
  ensureGameSetUp();
  game.forceMode = 1;
  game.analyzeMode = 1;
  driver.timeBudget = 10000000;
  driver.maxDepth = 96;
  applyBlackToMoveSetup();
  if (!kingsInPlace()) return;
  // Analysis runs until a line arrives: no limit beyond the budget.
  engineSearch(xboardLimits(96));
}

void editDialogue() {
  game.positionEdited = 1;
  // The protocol's edit never changes the side to move.
  const Colour side = pos.sideToMove;
  editInit();
  pos.sideToMove = side;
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
      printPlaceResult(placePieceText(text), text);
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
    const uint8_t force = game.forceMode;
    if (driver.depthLimitHold) game.forceMode = 1;
    const MoveInput input = parseMove(driver.commandWord);
    printMoveInputError(input, driver.commandWord);
    game.forceMode = force;
    engineResult().score = static_cast<int16_t>(engineResult().score + input.castlingScoreShift);
    if (input.outcome == inputPlayed) ++driver.moveCount;
    if (input.outcome == inputPlayed) boardChangedInAnalysis();
  } else if (driver.moveCount != 0) {
    printf("Error (unknown command): %s\n", driver.commandWord);
  }
}

// --- The commands, one handler each ------------------------------------------

void commandQuit() {
  printf("\nmorvane terminating!\n");
  if (game.icsMode) printf("tellics say morvane terminating!\n");
  exit(0);
}

void commandExit() { game.analyzeMode = 0; }

void commandNew() {
  clearTimeControls();
  chess960 = 0;
  castlingNotation = castlingKingSteps;
  // The table's set-up is the slow part; a command already waiting (the
  // GUI's "go" or move) means its clock runs meanwhile.
  const int64_t started = clockMilliseconds();
  startNewGame();
  timing.setUpDebtMs = inputPending() || linesQueued() ? clockMilliseconds() - started : 0;
  game.engineSide = Black;
  driver.moveCount = 0;
  driver.blackToMoveSetup = 0;  // a new game starts with White to move
  if (game.icsMode) printf("tellics say Thanks for playing me!\n");
  boardChangedInAnalysis();
}

void printBenchPosition(int number, const BenchPositionResult& p) {
  char line[160];
  benchPositionLine(line, sizeof line, number, p);
  printf("%s\n", line);
}

// "bench": the engine's bench, then a new game (the bench's board is none
// of the game's).
void commandBench() {
  const BenchResult r = runBench(printBenchPosition);
  char line[80];
  benchSummaryLine(line, sizeof line, r);
  printf("%s\n", line);
  commandNew();
}

// The deepest "sd" the search takes as it is.
constexpr int kDeepestSd = 127;

void commandSd() {
  int n = 0;
  if (!readArgumentNumber(n)) return;
  // Deeper than the search can go is as deep as it goes (the low byte alone
  // would read 128 and up as no search at all).
  driver.maxDepth = n > kDeepestSd ? kDeepestSd : static_cast<int8_t>(n & 0xFF);
  driver.timeBudget = 33554432;
  timing.depthOnly = 1;
  if (driver.maxDepth != 0) driver.depthLimitHold = 0;
  printf("\ndepth set to %d\n", n);
}

// Fischer random: set-ups by Chess960's rules, castling written and read as
// O-O and O-O-O. A "new" goes back to standard chess.
void commandVariant() {
  char name[kLineSize];
  readSecondWord(name);
  if (strcmp(name, "fischerandom") == 0) {
    chess960 = 1;
    castlingNotation = castlingWords;
    return;
  }
  if (name[0] != '\0' && strcmp(name, "normal") != 0 && strcmp(name, "nocastle") != 0) printf("unknown variant\n");
}

// The GUI sends a minus sign when there is no server.
void commandIcs() { game.icsMode = inputLine[4] == '-' ? 0 : 1; }

void commandTold() {
  printf("tellics kibitz %s\n", strlen(inputLine) >= 5 ? inputLine + 5 : "");
  printf("tellics draw\n");
}

void commandEdit() {
  editDialogue();
  boardChangedInAnalysis();
}

void commandWhite() {
  game.engineSide = settings.bookThinkerMode ? White : Black;
  setUpSideToMove(White);
}

void commandBlack() {
  game.engineSide = settings.bookThinkerMode ? Black : White;
  ++driver.moveCount;
  setUpSideToMove(Black);
}

void commandBlackToMove() {
  driver.blackToMoveSetup = 1;
  pos.sideToMove = Black;
}

void commandForce() {
  game.engineSide = Black;
  game.forceMode = 1;
}

// The game is over: no search, no move, until a new game or "go".
void commandResult() { commandForce(); }

// "st" in seconds, a fraction kept ("st 0.3").
void commandSt() {
  const char* text = afterFirstWord(inputLine);
  double seconds = 0;
  if (!readDecimal(text, seconds)) {
    printf("Error (missing number): %s\n", driver.commandWord);
    return;
  }
  const int64_t ms = secondsToMs(seconds);
  driver.timeBudget = clampToInt(ms);
  timing.perMoveMs = ms < 0 ? 0 : ms;
}

void commandUndo() {
  char count[kLineSize];
  readSecondWord(count);
  const char* digits = count;
  int n = 0;
  if (count[0] != '\0' && pos.gamePly > 0 && !readNumber(digits, n)) {
    printf("Error (missing number): %s\n", driver.commandWord);
    return;
  }
  takeBack(count);
  boardChangedInAnalysis();
}

void commandRemove() {
  takeBack("2");
  boardChangedInAnalysis();
}

// "hint": the reply the engine expects here, else the best move of a short
// search; nothing when there is no legal move.
void commandHint() {
  ensureGameSetUp();
  if (!kingsInPlace()) return;
  Move hint{};
  char text[8];
  if (hintReply.from != 0 && hintKey == pos.hashKey[pos.gamePly]) {
    coordinateText(hintReply, text);
    Move legal{};
    if (findCoordinateMove(text, legal) && sameMove(legal, hintReply)) hint = legal;
  }
  if (hint.from == 0) {
    // Quietly: the thinking lines and notes are the game's, not the hint's.
    const SearchHooks hooks = searchHooks;
    searchHooks = SearchHooks{};
    hint = shortSearchMove();
    searchHooks = hooks;
  }
  if (hint.from == 0) return;
  coordinateText(hint, text);
  printf("Hint: %s\n", text);
}

void commandPing() {
  int n = 0;
  if (readArgumentNumber(n)) printf("pong %d\n", n);
}

// "hard" and "easy": thinking on the opponent's time, or not.
void commandHard() { ponderOn = 1; }
void commandEasy() { ponderOn = 0; }

// "cores N": the threads the engine may search with.
void commandCores() {
  int n = 0;
  if (readArgumentNumber(n)) setUseThreads(n);
}

void commandName() {
  char name[kLineSize];
  readSecondWord(name);
  if (name[0] == '\0') return;
  printf("opponent's name is %s\n", name);
  if (game.icsMode) printf("tellics say Morvane is playing %s\n", name);
}

void commandTime() {
  int n = 0;
  if (!readArgumentNumber(n)) return;
  driver.clockTime = n;
  noteClock(n < 0 ? 0 : static_cast<int64_t>(n) * 10);
  driver.movesLeftTenth = driver.movesLeft / 10;
  // Under "st" the clock does not replace the per-move time; the limits of
  // the move shorten it when the clock cannot afford it.
  if (timing.perMoveMs < 0)
    driver.timeBudget = clockTimeBudget(driver.clockTime, timing.incrementMs, settings.timeAdjust, driver.movesLeftTenth);
}

void commandPost() {
  game.postMode = 1;
  printf("Thinking output (pv lines) is on\n");
}

void commandNoPost() {
  game.postMode = 0;
  printf("Thinking output (pv lines) is off\n");
}

void commandXboard() {
  game.xboardMode = 1;
  printf("feature done=0\n");
}

// Commands the engine takes and ignores; "?" (move now) is read by the
// search while it thinks, here none runs; "." asks for an analysis status
// line, which is not sent.
void commandIgnored() {}

bool always() { return true; }
bool analysing() { return game.analyzeMode != 0; }
bool consoleUser() { return !game.xboardMode; }
// Looked at only when the word is "a2a3": it may set the game up.
bool blackToMoveFlag() { return isBlackToMoveFlag(); }

struct CommandHandler {
  const char* word;
  void (*run)();
  bool (*applies)();  // false: the line is read as a move or an unknown word
};

constexpr CommandHandler kCommands[] = {
    {"quit", commandQuit, always},
    {"exit", commandExit, analysing},
    {"go", commandGo, always},
    {"new", commandNew, always},
    {"sd", commandSd, always},
    {"protover", printFeatures, always},
    {"variant", commandVariant, always},
    {"memory", commandMemory, always},
    {"ics", commandIcs, always},
    {"told", commandTold, always},
    {"whispered", commandIgnored, always},
    {"heardkibitz", commandIgnored, always},
    {"heardshout", commandIgnored, always},
    {"heardsshout", commandIgnored, always},
    {"rating", commandIgnored, always},
    {"edit", commandEdit, always},
    {"white", commandWhite, always},
    {"black", commandBlack, always},
    {"a2a3", commandBlackToMove, blackToMoveFlag},
    {"force", commandForce, always},
    {"draw", answerDrawOffer, always},
    {"result", commandResult, always},
    {"st", commandSt, always},
    {"undo", commandUndo, always},
    {"remove", commandRemove, always},
    {"ping", commandPing, always},
    {"hint", commandHint, always},
    {"name", commandName, always},
    {"cores", commandCores, always},
    {"analyze", commandAnalyze, always},
    {"time", commandTime, always},
    {"level", commandLevel, always},
    {"?", commandIgnored, always},
    {"otim", commandIgnored, always},
    {"post", commandPost, always},
    {"nopost", commandNoPost, always},
    {"random", commandIgnored, always},
    {"xboard", commandXboard, always},
    {"computer", commandIgnored, always},
    {"easy", commandEasy, always},
    {"hard", commandHard, always},
    {"accepted", commandIgnored, always},
    {"rejected", commandIgnored, always},
    {"help", printConsoleHelp, consoleUser},
    {"bench", commandBench, always},
    {".", commandIgnored, analysing},
};

void dispatch() {
  for (const CommandHandler& c : kCommands) {
    if (strcmp(driver.commandWord, c.word) != 0) continue;
    if (c.applies()) {
      c.run();
      return;
    }
    break;
  }
  moveOrUnknown();
}

// The lines that matter while the engine thinks on its own move: "?" plays
// the move now; "quit", "result", "force" and "new" end the turn (the loop
// carries them out, no move is played); any other line waits its turn.
bool isWholeLine(const char* line, const char* text) {
  const size_t n = strlen(text);
  return strncmp(line, text, n) == 0 && (line[n] == '\0' || line[n] == '\n' || (line[n] == '\r' && line[n + 1] == '\n'));
}

ThinkingInput classifyXboardInput(const char* line) {
  if (line == nullptr) return inputNone;  // the end of a piped script: the move is still played
  if (isWholeLine(line, "?")) return inputMoveNow;
  constexpr const char* kTurnEnders[] = {"quit", "result", "force", "new"};
  for (const char* word : kTurnEnders)
    if (firstWordIs(line, word)) return inputEndsTurn;
  return inputNone;
}

bool playSearchedMove(int64_t started);

// The engine's turn; false when the game is over for this process.
bool playEngineMove() {
  if (pos.gamePly >= kMaxGamePlies) {
    // The game record has no room for another ply of game and search.
    printf("Error (game too long): no room for another move after %d plies\n", pos.gamePly);
    game.forceMode = 1;
    return true;
  }
  if (!kingsInPlace()) {
    game.forceMode = 1;  // wait, as after a game end, for a new game or set-up
    return true;
  }
  endgameTest();
  materialCensus();
  if (material.futileNow) driver.drawOffered = 1;
  const int64_t started = clockMilliseconds();
  thinkForEngine(xboardLimits(driver.maxDepth), true);
  return playSearchedMove(started);
}

// The end of the engine's turn, its search done (started then): the move
// out and on the board, or the game's end. False when the game is over for
// this process.
bool playSearchedMove(int64_t started) {
  const SearchResult& result = engineResult();
  if (result.noLegalMove) reportNoLegalMove();
  // The GUI ended the turn while the engine thought: no move; the loop
  // reads the line that ended it.
  if (search.turnAbandoned) return true;
  if (result.move.from == 0) {
    // No legal move: the result is out and force mode set.
    // Otherwise the depth limit 0 allowed no search: searching again would
    // never end, so wait for another depth or "go".
    if (!game.forceMode) {
      printf("Error (depth limit): a depth of 0 allows no search\n");
      driver.depthLimitHold = 1;
    }
    return true;
  }
  if (resignationTest() || drawClaims()) return false;
  if (settings.useCoordinates)
    coordinateText(result.move, driver.commandWord);
  else
    formatMoveText(result.move, driver.commandWord);
  printf("move %s\n", driver.commandWord);
  noteMoveTime(clockMilliseconds() - started);
  displayBoard();
  // xboard takes every line beginning "move " for a move: comment it out.
  printf(game.xboardMode ? "# move count = %d\n" : "move count = %d\n", driver.moveCount);
  // The move is on the board before the reports, so that a mating move,
  // after which the game is over, can be taken back like any other.
  const Move played = result.move, reply = result.ponder;
  makeMove(played);
  if (!afterMoveReports()) drawOffers();
  guessToPonder = reply;
  hintReply = reply;
  hintKey = pos.hashKey[pos.gamePly];
  return true;
}

// The ponder search's state, written by ponderOnGuess and the input watch.
struct PonderSearch {
  char guessText[8];       // the guess as the GUI sends a move: e7e5, e8g8, e7e8q
  uint16_t rootPly;        // the ply of the position after the guess
  bool hit;                // the opponent played the guess
  int64_t hitMs;           // when
  char hitLine[kLineSize]; // the line that brought it
};
PonderSearch ponder{};

// The budget of a ponder search: it runs until the opponent moves.
constexpr int kPonderBudget = INT_MAX / 2;

// True when the line is the guessed move (as a bare move or "usermove").
bool lineIsGuess(const char* line) {
  while (isBlank(*line)) ++line;
  if (firstWordIs(line, "usermove")) {
    line = afterFirstWord(line);
    while (isBlank(*line)) ++line;
  }
  return firstWordIs(line, ponder.guessText);
}

// "time" and "otim" while the engine ponders: carried out at once.
bool carriedOutClockLine(const char* line) {
  if (!firstWordIs(line, "time") && !firstWordIs(line, "otim")) return false;
  executeLine(line);
  return true;
}

// The opponent played the guess, now, with this line.
void notePonderHit(const char* line) {
  ponder.hit = true;
  ponder.hitMs = clockMilliseconds();
  const size_t length = strnlen(line, kLineSize - 1);
  memcpy(ponder.hitLine, line, length);
  ponder.hitLine[length] = '\0';
}

// The input while the engine ponders. The clock's lines are carried out at
// once; the guessed move turns the search into the engine's own, timed
// from now; any other line ends it, and the loop carries the line out.
ThinkingInput classifyPonderInput(const char* line) {
  if (line == nullptr) return inputEndsTurn;
  if (carriedOutClockLine(line)) return inputAnswered;
  if (!lineIsGuess(line)) return inputEndsTurn;
  notePonderHit(line);
  // The move's own limits, as "time" and "st" left them, from now.
  retimeEngineSearch(xboardLimits(driver.maxDepth), ponder.rootPly);
  inputClassifier = classifyXboardInput;
  return inputAnswered;
}

// A ponder search that ended by itself (its depth limit, a mate found)
// keeps its move until the opponent's comes: the clock's lines are carried
// out, the guess is a hit, and any other line is left in other.
void waitForTheOpponent(char* other) {
  char line[kLineSize];
  while (readInputLine(line, sizeof line)) {
    if (carriedOutClockLine(line)) continue;
    if (lineIsGuess(line))
      notePonderHit(line);
    else
      memcpy(other, line, sizeof line);
    return;
  }
}

bool ponderWanted() {
  // A level below full strength thinks on its own time only.
  return ponderOn && !strengthLimited() && guessToPonder.from != 0 &&
         (driver.gameInitialised || game.positionEdited) && !game.forceMode && !game.analyzeMode &&
         !driver.depthLimitHold && game.engineSide != pos.sideToMove && pos.gamePly + 1 < kMaxGamePlies &&
         !linesQueued() && !inputPending();
}

// Plays the guessed reply on the board and searches the position without a
// limit until the opponent moves. A right guess keeps the search and gives
// its move, timed from the opponent's move; a wrong one (or any other line)
// stops it, and the loop carries the line out as if nothing had been
// pondered. False when the game is over for this process.
bool ponderOnGuess() {
  const Move guess = guessToPonder;
  guessToPonder = Move{};
  coordinateText(guess, ponder.guessText);
  Move legal{};
  if (!findCoordinateMove(ponder.guessText, legal) || !sameMove(legal, guess)) return true;

  // The census flags, as a search of the guessed position leaves them: put
  // back when the opponent plays something else.
  const MaterialState census = material;
  // The lines that follow are of the guessed position: xboard names the
  // guess above them when it has it first.
  if (game.xboardMode && game.postMode) printf("Hint: %s\n", ponder.guessText);
  makeMove(guess);
  const uint64_t guessedKey = pos.hashKey[pos.gamePly];
  ponder.rootPly = pos.gamePly;
  ponder.hit = false;
  const bool endgameNow = endgameReachedNow();
  materialCensus();
  SearchResult& result = engineResult();
  const Move moveBefore = result.move;
  const int16_t scoreBefore = result.score;

  // No limit but the ponder budget until the opponent moves.
  SearchLimits& limits = xboardLimits(driver.maxDepth);
  limits.budgetMs = kPonderBudget;
  limits.ponder = true;
  inputClassifier = classifyPonderInput;
  watchMoveNow = 1;
  searchPosition(limits);
  watchMoveNow = 0;
  inputClassifier = classifyXboardInput;
  char other[kLineSize] = "";
  if (!ponder.hit && !search.turnAbandoned) waitForTheOpponent(other);
  unmakeMove();  // the game goes on from the real position

  if (!ponder.hit) {
    // Nothing of the ponder search is kept but what the table learnt.
    material = census;
    result.move = moveBefore;
    result.score = scoreBefore;
    result.noLegalMove = false;
    search.turnAbandoned = 0;
    if (other[0] != '\0') executeLine(other);
    return true;
  }
  // The opponent's move through the usual path, then the pondered move.
  const Move found = result.move;
  const int16_t score = result.score;
  executeLine(ponder.hitLine);
  if (pos.hashKey[pos.gamePly] != guessedKey || !enginesTurn()) {
    // Not the position pondered after all: the loop searches it anew.
    return true;
  }
  result.move = found;
  result.score = score;
  if (endgameNow) printf("\n[MorVane] endgame reached\n");
  if (material.futileNow) driver.drawOffered = 1;
  if (search.turnAbandoned) return true;
  return playSearchedMove(ponder.hitMs);
}

}  // namespace

void executeLine(const char* line) {
  const size_t length = strnlen(line, kLineSize - 1);
  memcpy(inputLine, line, length);
  inputLine[length] = '\0';
  if (inputLine[0] == '\n') return;
  driver.commandWord[0] = '\0';
  if (sscanf(inputLine, "%255s", driver.commandWord) != 1) return;  // no word at all
  if (!game.xboardMode) printf("\n> ");
  dispatch();
}

void commandLoop(const char* firstLine) {
  installXboardHooks();
  tableSetUpShown = printTableSetup;
  inputClassifier = classifyXboardInput;
  driver.lastBestScore = 0;
  repeatKingMoves = 0;
  if (firstLine != nullptr) executeLine(firstLine);
  char line[kLineSize];
  for (;;) {
    if (analysisStale) {
      // The GUI changed the board under the analysis: analyse the new one.
      analysisStale = 0;
      if (game.analyzeMode) commandAnalyze();
      continue;
    }
    // A turn that a line ended waits until the lines read while the engine
    // thought, that one the last, have been carried out.
    if (search.turnAbandoned && !linesQueued()) search.turnAbandoned = 0;
    if (enginesTurn() && !search.turnAbandoned) {
      if (!playEngineMove()) return;
      continue;
    }
    if (ponderWanted()) {
      if (!ponderOnGuess()) return;
      continue;
    }
    if (!readInputLine(line, sizeof line)) return;
    executeLine(line);
  }
}

#include "driver/uci.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/position.h"
#include "config/settings.h"
#include "core/gamestate.h"
#include "driver/bench.h"
#include "driver/game.h"
#include "driver/newgame.h"
#include "driver/state.h"
#include "driver/timecontrol.h"
#include "driver/words.h"
#include "eval/material.h"
#include "platform/platform.h"
#include "search/clockwatch.h"
#include "search/report.h"
#include "search/think.h"
#include "search/transtable.h"

namespace {

// --- Output: one write per line, so a reader never sees half of one ----------

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void say(const char* format, ...) {
  char line[2048];
  va_list arguments;
  va_start(arguments, format);
  int n = vsnprintf(line, sizeof line - 1, format, arguments);
  va_end(arguments);
  if (n < 0) return;
  if (static_cast<size_t>(n) > sizeof line - 2) n = sizeof line - 2;
  line[n] = '\n';
  fwrite(line, 1, static_cast<size_t>(n) + 1, stdout);
  fflush(stdout);
}

// --- Tokens -------------------------------------------------------------------

constexpr size_t kLineSize = 65536;
constexpr int kMaxTokens = 8192;  // a position line of a game as long as the record allows
char lineCopy[kLineSize];
const char* tokens[kMaxTokens];
int tokenCount = 0;

void splitLine(const char* line) {
  strncpy(lineCopy, line, kLineSize - 1);
  lineCopy[kLineSize - 1] = '\0';
  tokenCount = 0;
  char* p = lineCopy;
  while (*p != '\0' && tokenCount < kMaxTokens) {
    while (isBlank(*p)) *p++ = '\0';
    if (*p == '\0') break;
    tokens[tokenCount++] = p;
    while (*p != '\0' && !isBlank(*p)) ++p;
  }
}

bool tokenIs(int i, const char* word) { return i < tokenCount && strcmp(tokens[i], word) == 0; }

// A whole number, saturated to the int64 range; false when none.
bool readInteger(const char* text, int64_t& value) {
  char* end = nullptr;
  const long long v = strtoll(text, &end, 10);
  if (end == text) return false;
  value = v;
  return true;
}

// --- The game's state as this front end sees it ---------------------------------

bool gameStarted = false;     // a new game was set up since the process began or the last ucinewgame
bool newGameWanted = true;    // ucinewgame, or an option that only a new game applies
bool positionGiven = false;
bool stopReceived = false;

// A "go ponder" search runs without limits until "ponderhit" gives it the
// limits it came with, from that moment; "stop" ends it (its move is not
// played).
bool pondering = false;
ThinkLimits ponderLimits{};
int64_t ponderHitMs = 0;

// The engine's last move and the ply it was played at: the clock of the next
// search tells the GUI's lag only when the game went on from that move.
Move lastMovePlayed{};
int lastMovePly = -1;

// The last position command that set up a good position, to return to when
// a later one names no position at all.
char lastPosition[kLineSize];

// --- Options --------------------------------------------------------------------

enum class OptionKind : uint8_t { spin, check, button, combo };

struct UciOption {
  const char* name;
  OptionKind kind;
  int defaultValue, min, max;
  const char* settingKey;   // the settings file's key it sets; nullptr for the front end's own
  bool needsNewGame;        // the engine reads it when a game is set up
};

constexpr const char* kKeepMethods[] = {"New", "Old", "Deep", "Big1", "BigAll"};
constexpr const char* kKeepMethodKeys[] = {"Use_New", "Use_Old", "Use_Deep", "Use_Big1", "Use_BigAll"};

constexpr int kMoveOverheadDefault = 10;

constexpr UciOption kOptions[] = {
    {"Hash", OptionKind::spin, 10, 1, 160, nullptr, false},
    {"Threads", OptionKind::spin, 1, 1, kMaxThreads, "use_threads", false},
    {"Clear Hash", OptionKind::button, 0, 0, 0, nullptr, false},
    {"Move Overhead", OptionKind::spin, kMoveOverheadDefault, 0, 5000, nullptr, false},
    {"Keep Method", OptionKind::combo, 3, 0, 4, nullptr, true},
    {"Pawn Value", OptionKind::spin, 80, 1, 3999, "pawn_value", true},
    {"Knight Value", OptionKind::spin, 300, 0, 3999, "knight_value", true},
    {"Bishop Value", OptionKind::spin, 310, 0, 3999, "bishop_value", true},
    {"Rook Value", OptionKind::spin, 500, 0, 3999, "rook_value", true},
    {"Queen Value", OptionKind::spin, 900, 0, 3999, "queen_value", true},
    {"Pawn Value Endgame", OptionKind::spin, 80, 1, 3999, "pawn_value_endgame", true},
    {"Knight Value Endgame", OptionKind::spin, 300, 0, 3999, "knight_value_endgame", true},
    {"Bishop Value Endgame", OptionKind::spin, 310, 0, 3999, "bishop_value_endgame", true},
    {"Rook Value Endgame", OptionKind::spin, 500, 0, 3999, "rook_value_endgame", true},
    {"Queen Value Endgame", OptionKind::spin, 900, 0, 3999, "queen_value_endgame", true},
    {"Castling Incentive", OptionKind::spin, 80, 0, 3999, "castling_incentive", false},
    {"Show Statistics", OptionKind::check, 0, 0, 1, "show_hash_stats", false},
    // The GUI decides when the engine thinks on its opponent's time ("go
    // ponder"); the option only tells it that the engine can.
    {"Ponder", OptionKind::check, 0, 0, 1, nullptr, false},
};
constexpr int kOptionCount = sizeof kOptions / sizeof kOptions[0];

// What the user set, applied again after every new game's settings file.
int optionValue[kOptionCount];
bool optionSet[kOptionCount];

bool sameNameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

// The table size of a number of megabytes: the largest of the engine's sizes
// that fits, the smallest when none does.
int tableBitsFor(int megabytes) {
  int bits = kHashSizes[0].bits;
  for (const HashSize& size : kHashSizes) {
    const uint64_t bytes = (uint64_t{1} << size.bits) * sizeof(TtEntry);
    if (bytes <= static_cast<uint64_t>(megabytes) << 20 && size.bits > bits) bits = size.bits;
  }
  return bits;
}

// Set while a new game's settings are read: the game builds its table next.
bool settingUpGame = false;

void applyOption(int index, int value) {
  const UciOption& o = kOptions[index];
  if (o.settingKey != nullptr) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    applySetting(o.settingKey, text);
    return;
  }
  if (strcmp(o.name, "Hash") == 0) {
    settings.requestedTtBits = tableBitsFor(value);
    settings.memoryCommandEnabled = 0;
    // A table in use is rebuilt at once; otherwise the next game builds it.
    if (!settingUpGame && transTable != nullptr && nrTtBits != settings.requestedTtBits - 1) initTransTable();
  } else if (strcmp(o.name, "Clear Hash") == 0) {
    if (transTable != nullptr) clearTransTable();
  } else if (strcmp(o.name, "Move Overhead") == 0) {
    timing.moveOverheadMs = value;
  } else if (strcmp(o.name, "Keep Method") == 0) {
    for (int k = 0; k < 5; ++k) applySetting(kKeepMethodKeys[k], k == value ? "1" : "0");
  }
}

void reapplyOptions() {
  settingUpGame = true;
  for (int i = 0; i < kOptionCount; ++i)
    if (optionSet[i] && kOptions[i].kind != OptionKind::button) applyOption(i, optionValue[i]);
  settingUpGame = false;
}

void printOptions() {
  for (const UciOption& o : kOptions) {
    switch (o.kind) {
      case OptionKind::spin:
        say("option name %s type spin default %d min %d max %d", o.name, o.defaultValue, o.min, o.max);
        break;
      case OptionKind::check:
        say("option name %s type check default %s", o.name, o.defaultValue ? "true" : "false");
        break;
      case OptionKind::button:
        say("option name %s type button", o.name);
        break;
      case OptionKind::combo: {
        char vars[128] = "";
        for (const char* m : kKeepMethods) {
          strcat(vars, " var ");
          strcat(vars, m);
        }
        say("option name %s type combo default %s%s", o.name, kKeepMethods[o.defaultValue], vars);
        break;
      }
    }
  }
}

// --- What the search reports ------------------------------------------------------

// Mate values count plies from the root down from 10000.
constexpr int kMateBound = 9900;

void scoreText(int value, char* out, size_t size) {
  if (value >= kMateBound) {
    snprintf(out, size, "mate %d", (10000 - value + 1) / 2);
  } else if (value <= -kMateBound) {
    snprintf(out, size, "mate -%d", (10000 + value + 1) / 2);
  } else {
    const int pawn = settings.middlegameValue[0] > 0 ? settings.middlegameValue[0] : 80;
    snprintf(out, size, "cp %d", value * 100 / pawn);
  }
}

int64_t elapsedMs(double startSeconds) {
  const int64_t ms = static_cast<int64_t>((clockSeconds() - startSeconds) * 1000.0);
  return ms < 0 ? 0 : ms;
}

// The first move of the latest line, to tell whether the move finally played
// is another one (a later root move took the lead after the report).
Move reportedFirstMove;
Move reportedReply;  // the line's second move: the reply expected, to ponder on
int reportedDepth = 0;

void uciIterationDone(const IterationReport& r) {
  char line[2048];
  char score[32];
  scoreText(r.value, score, sizeof score);
  const int64_t ms = elapsedMs(r.startSeconds);
  const uint64_t nps = ms > 0 ? static_cast<uint64_t>(r.nodes) * 1000 / static_cast<uint64_t>(ms) : 0;
  int n = snprintf(line, sizeof line, "info depth %d score %s nodes %lu nps %llu time %lld pv", r.depth, score,
                   static_cast<unsigned long>(r.nodes), static_cast<unsigned long long>(nps), static_cast<long long>(ms));
  // Each move takes at most 6 characters: the line fits however long it is.
  const int moves = legalLineLength(r.line, (static_cast<int>(sizeof line) - n - 8) / 6);
  int written = 0;
  for (const PathMove* p = r.line; written < moves; p = p->next, ++written) {
    char text[8];
    coordinateText(p->move, text);
    n += snprintf(line + n, sizeof line - static_cast<size_t>(n), " %s", text);
  }
  say("%s", line);
  reportedFirstMove = r.line != nullptr ? r.line->move : Move{};
  reportedReply = moves >= 2 ? r.line->next->move : Move{};
  reportedDepth = r.depth;
}

void uciTableRemaining(uint32_t filled) { say("info string %lu positions in the table", static_cast<unsigned long>(filled)); }

void uciStatistics(const SearchStatistics& s) {
  if (s.detailed) {
    say("info string %lu nodes (int:%lu, leaf:%lu, quies:%lu)", static_cast<unsigned long>(s.nodes),
        static_cast<unsigned long>(s.interior), static_cast<unsigned long>(s.leaves),
        static_cast<unsigned long>(s.quiescence));
    if (s.tableOn)
      say("info string table %lu filled (%.2f%%), %lu reads, %lu hits, %lu writes, %lu collisions",
          static_cast<unsigned long>(s.filled), s.fillPercent, static_cast<unsigned long>(s.reads),
          static_cast<unsigned long>(s.hits), static_cast<unsigned long>(s.writes),
          static_cast<unsigned long>(s.collisions));
    say("info string %lu moves generated in %lu lists", static_cast<unsigned long>(s.generatedMoves),
        static_cast<unsigned long>(s.generateCalls));
  }
  if (s.illegalTableMoves != 0)
    say("info string %lu table moves failed the sanity check", static_cast<unsigned long>(s.illegalTableMoves));
}

void installUciHooks() {
  // The first root move's line of an iteration is not yet its result: UCI
  // reports each iteration when it is done.
  searchHooks.iteration = nullptr;
  searchHooks.iterationDone = uciIterationDone;
  searchHooks.notice = nullptr;  // the stop notes and table sanity reports are the console's
  searchHooks.tableRemaining = uciTableRemaining;
  searchHooks.statistics = uciStatistics;
  searchHooks.illegalTableMove = nullptr;
}

// --- The input while the engine thinks ------------------------------------------

// The opponent played the expected move: the search goes on as the engine's
// own, with the limits of its "go" from now.
void startPonderedMove() {
  pondering = false;
  setThinkLimits(ponderLimits);
  setMoveTimeLimits(pos.gamePly);
  retimeSearch();
  ponderHitMs = clockMilliseconds();
}

ThinkingInput classifyUciInput(const char* line) {
  if (line == nullptr) return inputEndsTurn;  // the GUI is gone: nothing waits for the move
  if (lineIsWord(line, "isready")) {
    say("readyok");
    return inputAnswered;
  }
  if (lineIsWord(line, "stop")) {
    stopReceived = true;
    return inputMoveNow;
  }
  if (firstWordIs(line, "quit")) return inputEndsTurn;
  if (lineIsWord(line, "ponderhit")) {
    if (pondering) startPonderedMove();
    return inputAnswered;
  }
  // The commands that change the game wait for the search; every other line
  // (blank, "debug", unknown) is passed over now, so that however many come,
  // the queue keeps room for "stop".
  constexpr const char* kKept[] = {"position", "go", "ucinewgame", "setoption", "uci"};
  for (const char* word : kKept)
    if (firstWordIs(line, word)) return inputNone;
  return inputAnswered;
}

// --- Games and positions ------------------------------------------------------------

void startGameIfWanted() {
  if (!newGameWanted && gameStarted) return;
  resetGameFlags();
  clearTimeControls();  // as xboard's "new": the last game's clock is no lag of this one
  startNewGame();
  gameStarted = true;
  newGameWanted = false;
}

// Replays a position command; false when it names no position (the position
// is then undefined). Moves stop at the first that is not legal.
bool setUpPosition(const char* line, bool report) {
  splitLine(line);
  int i = 1;
  if (tokenIs(i, "startpos")) {
    setUpStartPosition();
    ++i;
  } else if (tokenIs(i, "fen")) {
    char fen[256] = "";
    for (++i; i < tokenCount && !tokenIs(i, "moves"); ++i) {
      if (strlen(fen) + strlen(tokens[i]) + 2 >= sizeof fen) break;
      if (fen[0] != '\0') strcat(fen, " ");
      strcat(fen, tokens[i]);
    }
    while (i < tokenCount && !tokenIs(i, "moves")) ++i;
    const char* error = setUpFenPosition(fen);
    if (error != nullptr) {
      if (report) say("info string bad fen (%s): %s", error, fen);
      return false;
    }
  } else {
    if (report) say("info string position needs startpos or fen");
    return false;
  }
  if (!tokenIs(i, "moves")) return true;
  // The moves are played as xboard's "force" plays a game's moves, with the
  // engine as Black (a castling in them raises the castling incentive as
  // there); the search then plays the side to move.
  game.engineSide = Black;
  for (++i; i < tokenCount; ++i) {
    if (pos.gamePly >= kMaxGamePlies) {
      if (report) say("info string game too long: moves from %s on ignored", tokens[i]);
      break;
    }
    if (!playCoordinateMove(tokens[i])) {
      if (report) say("info string illegal move %s: the position stays before it", tokens[i]);
      break;
    }
  }
  return true;
}

// The words of a line joined by single blanks.
void normalise(const char* line, char* out, size_t size) {
  size_t n = 0;
  while (*line != '\0' && n + 1 < size) {
    while (isBlank(*line)) ++line;
    if (*line == '\0') break;
    if (n > 0) out[n++] = ' ';
    while (*line != '\0' && !isBlank(*line) && n + 1 < size) out[n++] = *line++;
  }
  out[n] = '\0';
}

// The game went on from the last position: the same start with the same
// moves and maybe more. A position that does not is another game's, even
// without "ucinewgame" (analysis, GUIs that never send it): the phase, the
// census and what the searches left are then reset as for a new game.
bool continuesLastPosition(const char* line) {
  static char last[kLineSize], next[kLineSize];
  if (!positionGiven) return false;
  normalise(lastPosition, last, sizeof last);
  normalise(line, next, sizeof next);
  const size_t n = strlen(last);
  if (strncmp(last, next, n) != 0) return false;
  if (next[n] == '\0') return true;
  if (next[n] != ' ') return false;
  return strstr(last, " moves") != nullptr || strncmp(next + n, " moves", 6) == 0;
}

void commandPosition(const char* line) {
  startGameIfWanted();
  if (!continuesLastPosition(line)) resetGameFlags();
  moveNowRequest = 0;  // a mated root leaves it set for the next search
  if (setUpPosition(line, true)) {
    strncpy(lastPosition, line, kLineSize - 1);
    lastPosition[kLineSize - 1] = '\0';
    positionGiven = true;
    return;
  }
  // Back to the last good position, or the initial one.
  if (!positionGiven || !setUpPosition(lastPosition, false)) setUpStartPosition();
}

// --- The search -------------------------------------------------------------------

void readGoLimits(ThinkLimits& limits) {
  limits = ThinkLimits{0, 0, -1, -1, 0, 0, false};
  int64_t wtime = -1, btime = -1, winc = 0, binc = 0;
  for (int i = 1; i < tokenCount; ++i) {
    int64_t v = 0;
    const bool number = i + 1 < tokenCount && readInteger(tokens[i + 1], v);
    const int64_t positive = v < 0 ? 0 : v;
    const int64_t small = positive > 1000000000 ? 1000000000 : positive;
    if (tokenIs(i, "infinite")) {
      limits.infinite = true;
      continue;  // a word alone: the next one is a keyword of its own
    } else if (tokenIs(i, "ponder")) {
      pondering = true;
      continue;
    } else if (!number) {
      continue;  // "searchmoves" and its moves, unknown words
    } else if (tokenIs(i, "wtime")) {
      wtime = small;
    } else if (tokenIs(i, "btime")) {
      btime = small;
    } else if (tokenIs(i, "winc")) {
      winc = small;
    } else if (tokenIs(i, "binc")) {
      binc = small;
    } else if (tokenIs(i, "movestogo")) {
      limits.movesToGo = static_cast<int>(small > 10000 ? 10000 : small);
    } else if (tokenIs(i, "movetime")) {
      limits.moveTimeMs = small;
    } else if (tokenIs(i, "depth")) {
      limits.depth = static_cast<int>(small > 1000 ? 1000 : (small < 1 ? 1 : small));
    } else if (tokenIs(i, "nodes")) {
      limits.nodes = static_cast<uint64_t>(positive < 1 ? 1 : positive);
    } else {
      continue;
    }
    ++i;
  }
  // "searchmoves" takes the moves after it, up to the next keyword.
  rootMovesAllowedCount = 0;
  for (int i = 1; i < tokenCount; ++i) {
    if (!tokenIs(i, "searchmoves")) continue;
    Move m{};
    for (++i; i < tokenCount && rootMovesAllowedCount < kMaxMoves && findCoordinateMove(tokens[i], m); ++i)
      rootMovesAllowed[rootMovesAllowedCount++] = m;
    break;
  }
  const bool white = pos.sideToMove == White;
  limits.clockMs = white ? wtime : btime;
  limits.incrementMs = white ? winc : binc;
}

// Under "infinite" the move goes out only after "stop"; a ponder search
// that ended by itself gives its move at "ponderhit" as well.
void waitForStop() {
  static char line[kLineSize];
  while (!stopReceived) {
    if (!readInputLine(line, sizeof line)) exit(0);
    if (lineIsWord(line, "isready")) say("readyok");
    else if (lineIsWord(line, "stop")) stopReceived = true;
    else if (firstWordIs(line, "quit")) exit(0);
    else if (pondering && lineIsWord(line, "ponderhit")) {
      pondering = false;
      return;
    }
  }
}

// The expected reply after the engine's move, in text, or "" when the line
// has none that is legal there.
void ponderText(const Move& move, char* out) {
  out[0] = '\0';
  if (reportedReply.from == 0 || !sameMove(move, reportedFirstMove)) return;
  char reply[8];
  coordinateText(reportedReply, reply);
  makeMove(move);
  Move found{};
  if (pos.gamePly < kMaxGamePlies && findCoordinateMove(reply, found)) {
    out[0] = ' ';
    strcpy(out + 1, "ponder ");
    strcat(out, reply);
  }
  unmakeMove();
}

void commandGo() {
  startGameIfWanted();
  if (!positionGiven) {
    say("info string no position given: searching the initial position");
    setUpStartPosition();
    strcpy(lastPosition, "position startpos");
    positionGiven = true;
  }
  ThinkLimits limits;
  pondering = false;
  readGoLimits(limits);
  stopReceived = false;
  reportedFirstMove = reportedReply = Move{};
  reportedDepth = 0;
  if (pondering) {
    ponderLimits = limits;
    limits = ThinkLimits{0, 0, -1, -1, 0, 0, true};  // until the GUI says more
  }

  const bool gameWentOn = lastMovePly >= 0 && pos.gamePly == lastMovePly + 2 && lastMovePly < kRecordSize &&
                         sameMove(pos.gameMoves[lastMovePly], lastMovePlayed);
  if (!gameWentOn) forgetMoveClock();
  endgameReachedNow();
  materialCensus();
  setThinkLimits(limits);
  int64_t started = clockMilliseconds();
  ponderHitMs = -1;
  game.forceMode = 0;
  thinkForEngine(static_cast<int8_t>(driver.maxDepth), false);
  if (ponderHitMs >= 0) started = ponderHitMs;  // the move's own time began there
  nodeLimit = kNoNodeLimit;
  rootMovesAllowedCount = 0;

  Move move = driver.bestMove;
  if (noLegalMove) {
    move = Move{};
  } else if (move.from == 0) {
    move = firstLegalMove();  // never a null move while one is legal
  } else if (!sameMove(move, reportedFirstMove)) {
    // A later root move led at the end: its own line for the GUI.
    char score[32], text[8];
    scoreText(driver.bestScore, score, sizeof score);
    coordinateText(move, text);
    say("info depth %d score %s pv %s", reportedDepth > 0 ? reportedDepth : 1, score, text);
  }
  // The analysis is shown; the move waits for "stop" (or, pondering, for
  // "ponderhit").
  const bool waitedForPonderHit = pondering;
  if (limits.infinite && !search.turnAbandoned && (pondering || ponderHitMs < 0)) waitForStop();
  if (waitedForPonderHit && !stopReceived) started = clockMilliseconds();
  noteMoveTime(clockMilliseconds() - started);
  lastMovePlayed = move;
  lastMovePly = pos.gamePly;
  // What an xboard game keeps of its engine's move for the next search: the
  // score, and with a losing one the king's repeated moves in the lists.
  driver.lastBestScore = static_cast<float>(driver.bestScore);
  repeatKingMoves = driver.lastBestScore < 0;
  char text[8], ponder[24];
  coordinateText(move, text);
  ponderText(move, ponder);
  pondering = false;
  say("bestmove %s%s", text, ponder);
}

// --- The commands -------------------------------------------------------------------

void commandUci() {
  say("id name MorVane %s", versionText);
  say("id author R.Halvorn");
  printOptions();
  say("uciok");
}

void commandSetOption() {
  // setoption name <words> [value <words>]
  char name[128] = "", value[128] = "";
  char* target = nullptr;
  for (int i = 1; i < tokenCount; ++i) {
    if (tokenIs(i, "name")) {
      target = name;
      continue;
    }
    if (tokenIs(i, "value") && target == name) {
      target = value;
      continue;
    }
    if (target == nullptr) continue;
    const size_t size = target == name ? sizeof name : sizeof value;
    if (strlen(target) + strlen(tokens[i]) + 2 >= size) continue;
    if (target[0] != '\0') strcat(target, " ");
    strcat(target, tokens[i]);
  }
  for (int i = 0; i < kOptionCount; ++i) {
    const UciOption& o = kOptions[i];
    if (!sameNameIgnoringCase(name, o.name)) continue;
    int v = 0;
    switch (o.kind) {
      case OptionKind::button:
        break;
      case OptionKind::check:
        if (sameNameIgnoringCase(value, "true")) v = 1;
        else if (!sameNameIgnoringCase(value, "false")) {
          say("info string option %s takes true or false, not \"%s\"", o.name, value);
          return;
        }
        break;
      case OptionKind::combo: {
        v = -1;
        for (int k = 0; k < 5; ++k)
          if (sameNameIgnoringCase(value, kKeepMethods[k])) v = k;
        if (v < 0) {
          say("info string option %s has no value \"%s\"", o.name, value);
          return;
        }
        break;
      }
      case OptionKind::spin: {
        int64_t n = 0;
        if (!readInteger(value, n)) {
          say("info string option %s takes a number, not \"%s\"", o.name, value);
          return;
        }
        v = static_cast<int>(n < o.min ? o.min : n > o.max ? o.max : n);
        break;
      }
    }
    optionValue[i] = v;
    optionSet[i] = true;
    applyOption(i, v);
    if (o.needsNewGame && gameStarted) newGameWanted = true;
    return;
  }
  say("info string unknown option \"%s\"", name);
}

void commandNewGame() { newGameWanted = true; }

void sayBenchPosition(int number, const BenchPositionResult& p) {
  char line[160];
  benchPositionLine(line, sizeof line, number, p);
  say("info string %s", line);
}

// "bench": the engine's bench as info strings; the board it leaves is none
// of the game's, so the next position starts a new game.
void commandBench() {
  const BenchResult r = runBench(sayBenchPosition);
  char line[80];
  benchSummaryLine(line, sizeof line, r);
  say("info string %s", line);
  newGameWanted = true;
}

void commandQuit() { exit(0); }

void commandIsReady() { say("readyok"); }

void commandIgnored() {}

struct CommandHandler {
  const char* word;
  void (*run)();
};

const char* currentLine = "";

void runPosition() { commandPosition(currentLine); }

constexpr CommandHandler kCommands[] = {
    {"uci", commandUci},
    {"isready", commandIsReady},
    {"setoption", commandSetOption},
    {"ucinewgame", commandNewGame},
    {"position", runPosition},
    {"go", commandGo},
    {"quit", commandQuit},
    {"bench", commandBench},
    // No search runs: nothing to stop or to hit.
    {"stop", commandIgnored},
    {"ponderhit", commandIgnored},
    {"debug", commandIgnored},
    {"register", commandIgnored},
};

bool started = false;

void startFrontEnd() {
  if (started) return;
  started = true;
  // The banner's prompt has no line end: end it, so that the first UCI line
  // starts a line of its own.
  fputs("\n", stdout);
  game.uciMode = 1;
  game.xboardMode = 0;
  settings.settingsEcho = 0;
  game.postMode = 0;
  timing.moveOverheadMs = kMoveOverheadDefault;
  installUciHooks();
  inputClassifier = classifyUciInput;
  settingsLoaded = reapplyOptions;
  tableSetUpShown = nullptr;
  allowLongInputLines();
}

}  // namespace

void uciExecuteLine(const char* line) {
  startFrontEnd();
  currentLine = line;
  splitLine(line);
  if (tokenCount == 0) return;
  for (const CommandHandler& c : kCommands) {
    if (strcmp(tokens[0], c.word) == 0) {
      c.run();
      return;
    }
  }
  // Unknown commands are passed over, as the protocol asks.
}

void uciResetFrontEnd() {
  started = false;
  gameStarted = false;
  newGameWanted = true;
  positionGiven = false;
  stopReceived = false;
  lastMovePly = -1;
  lastPosition[0] = '\0';
  for (int i = 0; i < kOptionCount; ++i) optionSet[i] = false;
  timing.moveOverheadMs = 0;
  game.uciMode = 0;
  settings.settingsEcho = 1;
  settingsLoaded = nullptr;
}

void uciLoop() {
  startFrontEnd();
  commandUci();  // the "uci" that chose this front end
  static char line[kLineSize];
  bool overlong = false;
  while (readInputLine(line, sizeof line)) {
    const size_t length = strlen(line);
    const bool complete = length > 0 && line[length - 1] == '\n';
    if (overlong) {
      // The rest of a line too long to read: dropped with its start.
      overlong = !complete;
      continue;
    }
    if (!complete && length == sizeof line - 1) {
      say("info string line longer than %lu characters ignored", static_cast<unsigned long>(sizeof line - 1));
      overlong = true;
      continue;
    }
    uciExecuteLine(line);
  }
}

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
#include "driver/options.h"
#include "driver/state.h"
#include "driver/strength.h"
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
const char* currentLine = "";  // the command being run, as read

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
bool newGameWanted = true;    // ucinewgame: the next game starts from the initial position
// An option that only a game's set-up applies (piece values, keep method):
// the game is set up again, in the position it had.
bool setUpAgainWanted = false;
bool positionGiven = false;
bool stopReceived = false;

// A "go ponder" search runs without limits until "ponderhit" gives it the
// limits it came with, from that moment; "stop" ends it (its move is not
// played).
bool pondering = false;
SearchLimits ponderLimits{};
int64_t ponderHitMs = 0;

// The engine's last move and the ply it was played at: the clock of the next
// search tells the GUI's lag only when the game went on from that move.
Move lastMovePlayed{};
int lastMovePly = -1;

// The last position command that set up a good position, to return to when
// a later one names no position at all.
char lastPosition[kLineSize];

// --- Options --------------------------------------------------------------------

void printOptions() {
  for (int i = 0; i < kOptionRowCount; ++i) {
    const OptionRow& o = kOptionRows[i];
    switch (o.kind) {
      case OptionKind::none:
        break;
      case OptionKind::spin:
        say("option name %s type spin default %d min %d max %d", o.uciName, o.defaultValue, o.min, o.max);
        break;
      case OptionKind::check:
        say("option name %s type check default %s", o.uciName, o.defaultValue ? "true" : "false");
        break;
      case OptionKind::button:
        say("option name %s type button", o.uciName);
        break;
      case OptionKind::combo: {
        char vars[256] = "";
        for (int k = o.min; k <= o.max; ++k) {
          strcat(vars, " var ");
          strcat(vars, o.values[k].name);
        }
        say("option name %s type combo default %s%s", o.uciName, o.values[o.defaultValue].name, vars);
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

uint64_t nodesPerSecond(uint64_t nodes, int64_t ms) { return ms > 0 ? nodes * 1000 / static_cast<uint64_t>(ms) : 0; }

// A line of the search: its depth, line number, score (a bound when its
// window failed), counters and moves, as far as they are legal.
void sayLine(const IterationReport& r) {
  char line[2048];
  char score[32];
  scoreText(r.value, score, sizeof score);
  const int64_t ms = elapsedMs(r.startSeconds);
  const char* bound = r.bound == reportLower ? " lowerbound" : r.bound == reportUpper ? " upperbound" : "";
  int n = snprintf(line, sizeof line,
                   "info depth %d seldepth %d multipv %d score %s%s nodes %lu nps %llu hashfull %d time %lld pv",
                   r.depth, r.selDepth > r.depth ? r.selDepth : r.depth, r.lineNumber, score, bound,
                   static_cast<unsigned long>(r.nodes), static_cast<unsigned long long>(nodesPerSecond(r.nodes, ms)),
                   tablePermilleFilled(), static_cast<long long>(ms));
  // Each move takes at most 6 characters: the line fits however long it is.
  const int room = (static_cast<int>(sizeof line) - n - 8) / 6;
  int moves = 0;
  if (!r.afterFirstMove) {
    moves = reportableLineLength(r.line, room);
  } else if (r.line != nullptr) {
    // From inside the root move's search only that move is sure to be
    // legal; checking the rest would make moves in the middle of the tree.
    moves = 1;
  }
  int written = 0;
  for (const PathMove* p = r.line; written < moves; p = p->next, ++written) {
    char text[8];
    coordinateText(p->move, text);
    n += snprintf(line + n, sizeof line - static_cast<size_t>(n), " %s", text);
  }
  say("%s", line);
  if (r.lineNumber == 1 && r.bound == reportExact) {
    reportedFirstMove = r.line != nullptr ? r.line->move : Move{};
    reportedReply = moves >= 2 ? r.line->next->move : Move{};
    reportedDepth = r.depth;
  }
}

void uciIterationDone(const IterationReport& r) { sayLine(r); }

// A first root move that failed its aspiration window: its bound, before
// the re-search finds the value.
void uciIteration(const IterationReport& r) {
  if (r.bound != reportExact) sayLine(r);
}

void uciProgress(const ProgressReport& r) {
  const int64_t ms = elapsedMs(r.startSeconds);
  say("info depth %d seldepth %d nodes %lu nps %llu hashfull %d time %lld", r.depth,
      r.selDepth > r.depth ? r.selDepth : r.depth, static_cast<unsigned long>(r.nodes),
      static_cast<unsigned long long>(nodesPerSecond(r.nodes, ms)), tablePermilleFilled(), static_cast<long long>(ms));
}

void uciRootMove(const RootMoveReport& r) {
  char text[8];
  coordinateText(r.move, text);
  say("info depth %d currmove %s currmovenumber %d", r.depth, text, r.number);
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
  // reports each iteration when it is done, and a failed window's bound.
  searchHooks.iteration = uciIteration;
  searchHooks.iterationDone = uciIterationDone;
  searchHooks.progress = uciProgress;
  searchHooks.rootMove = uciRootMove;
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
  SearchLimits limits = ponderLimits;
  prepareGoLimits(limits);
  limitSearchForLevel(limits);
  retimeEngineSearch(limits, pos.gamePly);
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

// With keepPosition, a game set up again for an option goes on from the
// last position given (the GUI sends no other before its "go"); the game's
// flags and clock stay, as it is the same game.
void startGameIfWanted(bool keepPosition) {
  if (!newGameWanted && !setUpAgainWanted && gameStarted) return;
  const bool sameGame = !newGameWanted && gameStarted;
  if (!sameGame) {
    resetGameFlags();
    clearTimeControls();  // as xboard's "new": the last game's clock is no lag of this one
  }
  startNewGame();
  gameStarted = true;
  newGameWanted = setUpAgainWanted = false;
  if (sameGame && keepPosition && positionGiven) {
    setUpPosition(lastPosition, false);
    splitLine(currentLine);  // the replay's words replaced the command's
  }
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
  startGameIfWanted(false);  // the line sets the position
  if (!continuesLastPosition(line)) resetGameFlags();
  clearPendingMoveNow();  // a mated root leaves it set for the next search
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

void readGoLimits(SearchLimits& limits) {
  limits = SearchLimits{};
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
    } else if (tokenIs(i, "mate")) {
      limits.mate = static_cast<int>(small > 1000 ? 1000 : (small < 1 ? 1 : small));
    } else {
      continue;
    }
    ++i;
  }
  // "searchmoves" takes the moves after it, up to the next keyword.
  for (int i = 1; i < tokenCount; ++i) {
    if (!tokenIs(i, "searchmoves")) continue;
    Move m{};
    for (++i; i < tokenCount && limits.allowedCount < kMaxMoves && findCoordinateMove(tokens[i], m); ++i)
      limits.allowed[limits.allowedCount++] = m;
    break;
  }
  limits.lines = settings.analysisLines;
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

// Set when a line arrived (or the input ended) during a deep count: the
// count is cut short, so that "go perft 20" never leaves the GUI unanswered.
bool perftCut = false;

// The leaves of the legal move tree below the position, depth plies deep.
uint64_t perftNodes(int depth) {
  if (depth <= 1) return countMoves();
  if (perftCut) return 0;
  // Only the deep levels look (a handful of calls a second): a count of
  // depth 4 or less never stops.
  if (depth >= 4 && (linesQueued() || inputPending())) {
    perftCut = true;
    return 0;
  }
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  uint64_t nodes = 0;
  for (uint16_t i = 0; i < count; ++i) {
    makeMove(list[i]);
    nodes += perftNodes(depth - 1);
    unmakeMove();
  }
  if (count > 0) releaseMoveList(list);
  return nodes;
}

// "go perft N": each root move's count, then the sum, as the GUIs' tools
// and other engines print them.
void goPerft(int depth) {
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  uint64_t total = 0;
  perftCut = false;
  for (uint16_t i = 0; i < count; ++i) {
    makeMove(list[i]);
    const uint64_t nodes = depth > 1 ? perftNodes(depth - 1) : 1;
    unmakeMove();
    if (perftCut) {
      if (count > 0) releaseMoveList(list);
      say("info string perft stopped by the next command");
      return;
    }
    char text[8];
    coordinateText(list[i], text);
    say("%s: %llu", text, static_cast<unsigned long long>(nodes));
    total += nodes;
  }
  if (count > 0) releaseMoveList(list);
  say("%s", "");
  say("Nodes searched: %llu", static_cast<unsigned long long>(total));
}

void commandGo() {
  startGameIfWanted(true);
  if (!positionGiven) {
    say("info string no position given: searching the initial position");
    setUpStartPosition();
    strcpy(lastPosition, "position startpos");
    positionGiven = true;
  }
  int64_t perftDepth = 0;
  if (tokenIs(1, "perft") && tokenCount > 2 && readInteger(tokens[2], perftDepth)) {
    goPerft(perftDepth < 1 ? 1 : perftDepth > 20 ? 20 : static_cast<int>(perftDepth));
    return;
  }
  static SearchLimits limits;
  pondering = false;
  readGoLimits(limits);
  stopReceived = false;
  reportedFirstMove = reportedReply = Move{};
  reportedDepth = 0;
  if (pondering) {
    ponderLimits = limits;
    // Until the GUI says more: the same lines and root moves, no limit.
    const int lines = limits.lines;
    limits.clockMs = limits.moveTimeMs = -1;
    limits.incrementMs = 0;
    limits.movesToGo = limits.depth = limits.mate = 0;
    limits.nodes = 0;
    limits.infinite = limits.ponder = true;
    limits.lines = lines;
  }

  const bool gameWentOn = lastMovePly >= 0 && pos.gamePly == lastMovePly + 2 && lastMovePly < kRecordSize &&
                         sameMove(pos.gameMoves[lastMovePly], lastMovePlayed);
  if (!gameWentOn) forgetMoveClock();
  endgameReachedNow();
  materialCensus();
  prepareGoLimits(limits);
  int64_t started = clockMilliseconds();
  ponderHitMs = -1;
  game.forceMode = 0;
  const SearchResult& result = thinkForEngine(limits, false);
  if (ponderHitMs >= 0) started = ponderHitMs;  // the move's own time began there

  Move move = result.move;
  if (result.noLegalMove) {
    move = Move{};
  } else if (move.from == 0) {
    move = firstLegalMove();  // never a null move while one is legal
  } else if (!sameMove(move, reportedFirstMove)) {
    // A later root move led at the end: its own line for the GUI.
    char score[32], text[8];
    scoreText(result.score, score, sizeof score);
    coordinateText(move, text);
    say("info depth %d multipv 1 score %s pv %s", reportedDepth > 0 ? reportedDepth : 1, score, text);
    // A level's choice among the lines: the reply its own line expects.
    if (strengthLimited()) reportedFirstMove = move, reportedReply = result.ponder;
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
  driver.lastBestScore = static_cast<float>(result.score);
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
  const OptionRow* row = uciOptionNamed(name);
  if (row == nullptr) {
    say("info string unknown option \"%s\"", name);
    return;
  }
  const OptionRow& o = *row;
  int v = 0;
  switch (o.kind) {
    case OptionKind::none:
    case OptionKind::button:
      break;
    case OptionKind::check:
      if (sameNameIgnoringCase(value, "true")) v = 1;
      else if (!sameNameIgnoringCase(value, "false")) {
        say("info string option %s takes true or false, not \"%s\"", o.uciName, value);
        return;
      }
      break;
    case OptionKind::combo: {
      v = -1;
      for (int k = o.min; k <= o.max; ++k)
        if (sameNameIgnoringCase(value, o.values[k].name)) v = k;
      if (v < 0) {
        say("info string option %s has no value \"%s\"", o.uciName, value);
        return;
      }
      break;
    }
    case OptionKind::spin: {
      int64_t n = 0;
      if (!readInteger(value, n)) {
        say("info string option %s takes a number, not \"%s\"", o.uciName, value);
        return;
      }
      v = static_cast<int>(n < o.min ? o.min : n > o.max ? o.max : n);
      break;
    }
  }
  setOptionByUser(o, v);
  if (o.setUpApplies && gameStarted) setUpAgainWanted = true;
  if (o.action != nullptr && strcmp(o.uciName, "Hash") == 0) {
    // The size taken (a system short of memory may have halved it), or to
    // be taken by the next game.
    const int bits = transTable != nullptr ? nrTtBits + 1 : settings.requestedTtBits;
    say("info string hash table %llu MB (%llu entries)",
        static_cast<unsigned long long>(((uint64_t{1} << bits) * sizeof(TtEntry)) >> 20),
        static_cast<unsigned long long>(uint64_t{1} << bits));
  }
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
  timing.moveOverheadMs = kMoveOverheadDefaultMs;
  installUciHooks();
  inputClassifier = classifyUciInput;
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
  setUpAgainWanted = false;
  positionGiven = false;
  stopReceived = false;
  lastMovePly = -1;
  settings.analysisLines = 1;
  lastPosition[0] = '\0';
  forgetUserOptions();
  resetStrength();
  timing.moveOverheadMs = 0;
  game.uciMode = 0;
  settings.settingsEcho = 1;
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

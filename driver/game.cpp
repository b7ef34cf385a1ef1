#include "driver/game.h"

#include <cstring>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/keytables.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/position.h"
#include "config/settings.h"
#include "driver/newgame.h"
#include "driver/state.h"
#include "driver/strength.h"
#include "driver/timecontrol.h"
#include "eval/material.h"
#include "platform/platform.h"
#include "search/clockwatch.h"
#include "search/node.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tree.h"

namespace {

// The result of the engine's latest search and what it leaves for the next.
SearchResult lastResult{};
bool moveNowPending = false;

// The set-up's halfmove clock (a FEN's fifth field) and the ply it stands
// at: the record starts its own count there, the reported lines go on from it.
int setUpHalfmoves = 0;
int setUpPly = 0;

int halfmoveFieldOf(const char* fen) {
  int field = 0;
  const char* p = fen;
  while (*p != '\0' && field < 4) {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    while (*p != '\0' && *p != ' ') ++p;
    ++field;
  }
  while (*p == ' ') ++p;
  int n = 0;
  for (; *p >= '0' && *p <= '9' && n < 10000; ++p) n = n * 10 + (*p - '0');
  return n;
}

// The game ends by rule in the current position: the fifty-move draw or a
// third occurrence (the same side to move, no irreversible move between).
bool drawnByRuleHere() {
  const int ply = pos.gamePly;
  const int last = pos.lastIrreversible[ply];
  const int sinceIrreversible = last > setUpPly ? ply - last : setUpHalfmoves + ply - setUpPly;
  if (sinceIrreversible >= 100) return true;
  int seen = 0;
  for (int i = ply - 2; i >= last; i -= 2)
    if (pos.hashKey[i] == pos.hashKey[ply] && ++seen == 2) return true;
  return false;
}

}  // namespace

SearchResult& engineResult() { return lastResult; }

void clearPendingMoveNow() { moveNowPending = false; }

void startNewGame() {
  newGameInit();
  driver.gameInitialised = 1;
}

void resetGameFlags() {
  // The driver's own.
  lastResult.move = lastResult.ponder = Move{};
  lastResult.score = 0;
  lastResult.noLegalMove = false;
  driver.lastBestScore = 0;
  driver.resignCounter = 0;
  driver.drawOffered = 0;
  driver.futileOffers = 0;
  driver.drawRequests = 0;
  driver.depthLimitHold = 0;
  driver.blackToMoveSetup = 0;
  driver.moveCount = 0;
  game.positionEdited = 0;
  game.forceMode = 0;
  game.analyzeMode = 0;
  // The search's, which each search may leave for the next.
  depthCap = 96;
  moveNowPending = false;
  setUpHalfmoves = setUpPly = 0;
  freshThreadState();
  // The phase and the census keep what they once found; make keeps the
  // raised castling incentive.
  material.endgameFlag = 0;
  material.bareKing[Black] = material.bareKing[White] = 0;
  material.onlyPawns[Black] = material.onlyPawns[White] = 0;
  material.insufficientMaterial = material.futilePosition = material.futileNow = 0;
  repeatKingMoves = 0;
  pos.castleBonusRaisedAt = 0;
}

void setUpStartPosition() {
  clearPosition();
  setupInitialPosition();
  setUpHalfmoves = setUpPly = 0;
}

namespace {

Square squareNamed(const char* text) {
  if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return 0;
  return makeSquare(text[0] - 'a' + 1, text[1] - '0');
}

PieceCode promotionKindNamed(char letter) {
  switch (letter) {
    case 'q': case 'Q': return queenBit;
    case 'r': case 'R': return rookBit;
    case 'b': case 'B': return bishopBit;
    case 'n': case 'N': return knightBit;
    default: return 0;
  }
}

// A FEN may name an en-passant square that no capture can use; the generator
// would then take a pawn that is not there. Such a square is dropped.
void dropUnusableEnPassant() {
  const Square ep = pos.epSquare[0];
  if (ep == noEpSquare) return;
  const Colour mover = pos.sideToMove, other = static_cast<Colour>(1 - mover);
  const int forward = mover == White ? 16 : -16;
  const bool usable = pos.board[ep] == 0 && pos.board[ep + forward] == 0 && pos.board[ep - forward] == (pawnBit | other);
  if (usable) return;
  pos.hashKey[0] ^= enPassantHashTable[fileOf(ep)];
  pos.epSquare[0] = noEpSquare;
}

}  // namespace

// The key tells the side to move by the parity of the ply (make adds
// movedHash at every move): with Black to move the position becomes ply 1
// of the record, so that it has the key it has when reached by moves, and
// the table's entries of one set-up serve the next.
void blackToMoveAtPlyOne() {
  pos.castleRights[1] = pos.castleRights[0];
  pos.epSquare[1] = pos.epSquare[0];
  pos.hashKey[1] = pos.hashKey[0] ^ movedHash;
  pos.lastIrreversible[1] = 1;
  pos.gameMoves[0] = Move{};
  pos.gamePly = pos.recordLength = 1;
}

const char* setUpFenPosition(const char* fen) {
  if (!loadFen(fen)) return "not a position (ranks, pieces, one king a side, side to move, castling, en passant)";
  const Colour other = static_cast<Colour>(1 - pos.sideToMove);
  if (isAttacked(pos.kingSquare[other], pos.sideToMove)) return "the side not to move is in check";
  dropUnusableEnPassant();
  if (pos.sideToMove == Black) blackToMoveAtPlyOne();
  setUpHalfmoves = halfmoveFieldOf(fen);
  setUpPly = pos.gamePly;
  return nullptr;
}

bool findCoordinateMove(const char* text, Move& move) {
  const size_t length = strlen(text);
  if (length < 4 || length > 5) return false;
  const Square from = squareNamed(text), to = squareNamed(text + 2);
  if (from == 0 || to == 0) return false;
  PieceCode kind = queenBit;
  if (length == 5) {
    kind = promotionKindNamed(text[4]);
    if (kind == 0) return false;
  }
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  bool found = false;
  for (uint16_t i = 0; i < count && !found; ++i) {
    const Move& m = list[i];
    if (m.from != from || coordinateTarget(m) != to) continue;
    if ((m.flags & flagPromotion) && !(m.promotion & kind)) continue;
    if (!(m.flags & flagPromotion) && length == 5) continue;  // a letter on a move that promotes nothing
    move = m;
    found = true;
  }
  if (count > 0) releaseMoveList(list);
  return found;
}

bool playCoordinateMove(const char* text) {
  if (pos.gamePly >= kMaxGamePlies) return false;
  Move move{};
  if (!findCoordinateMove(text, move)) return false;
  makeMove(move);
  return true;
}

namespace {

int playableLength(const PathMove* line, int limit, bool stopAtDraw) {
  // Nothing the search counts or keeps may change: the generation counters
  // and the castling incentive's raise are put back with the position.
  const uint32_t calls = lists.generateCalls, generated = lists.generatedMoves;
  const uint32_t raisedAt = pos.castleBonusRaisedAt;
  int n = 0;
  for (const PathMove* p = line; p != nullptr && p->move.from != 0 && n < limit && pos.gamePly < kRecordSize - 1;
       p = p->next) {
    Move* list = nullptr;
    uint16_t count = 0;
    generateMoves(list, count);
    bool legal = false;
    for (uint16_t i = 0; i < count && !legal; ++i) legal = sameMove(list[i], p->move);
    if (count > 0) releaseMoveList(list);
    if (!legal) break;
    makeMove(p->move);
    ++n;
    if (stopAtDraw && drawnByRuleHere()) break;
  }
  for (int i = 0; i < n; ++i) unmakeMove();
  lists.generateCalls = calls;
  lists.generatedMoves = generated;
  pos.castleBonusRaisedAt = raisedAt;
  return n;
}

}  // namespace

int legalLineLength(const PathMove* line, int limit) { return playableLength(line, limit, false); }

int reportableLineLength(const PathMove* line, int limit) { return playableLength(line, limit, true); }

Move firstLegalMove() {
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  Move first{};
  if (count > 0) {
    first = list[0];
    releaseMoveList(list);
  }
  return first;
}

void prepareGoLimits(SearchLimits& limits) {
  // Each search's limits replace the last ones; the lag measured over the
  // game's moves stays. The clock state is noted as xboard's "time" and
  // "level" note it, for the lag of the next move.
  timing.engineClockMs = -1;
  timing.incrementMs = 0;
  timing.sessionMoves = 0;
  timing.perMoveMs = -1;
  timing.depthOnly = 0;
  limits.depthOnly = false;
  limits.iterationLimit = limits.depth > 0 && limits.depth < 80 ? limits.depth : 80;
  if (limits.infinite || (limits.mate > 0 && limits.moveTimeMs < 0 && limits.clockMs < 0)) {
    // A mate search without a clock runs until it is proven or stopped.
    limits.clockMs = limits.moveTimeMs = -1;
    limits.budgetMs = 10000000;
    limits.depthOnly = true;  // no default move time: the front end stops it
    return;
  }
  if (limits.moveTimeMs >= 0) {
    limits.clockMs = -1;
    limits.budgetMs = limits.moveTimeMs > 2000000000 ? 2000000000 : static_cast<int>(limits.moveTimeMs);
    return;
  }
  if (limits.clockMs >= 0) {
    limits.incrementMs = limits.incrementMs > 0 ? limits.incrementMs : 0;
    limits.movesToGo = limits.movesToGo > 0 ? limits.movesToGo : 0;
    timing.incrementMs = limits.incrementMs;
    noteClock(limits.clockMs);
    const int64_t clock = limits.clockMs / 10 > 2000000000 ? 2000000000 : limits.clockMs / 10;
    const int tenth = limits.movesToGo / 10;
    limits.budgetMs = clockTimeBudget(static_cast<int>(clock), limits.incrementMs, settings.timeAdjust, tenth);
    return;
  }
  limits.incrementMs = 0;
  limits.movesToGo = 0;
  if (limits.depth > 0 || limits.nodes > 0) {
    // Depth or nodes alone: the search runs to them, as under "sd".
    limits.budgetMs = 33554432;
    limits.depthOnly = true;
  }
}

bool endgameReachedNow() {
  if (material.endgameFlag || game.analyzeMode) return false;
  if (static_cast<uint32_t>(pos.material[White]) > 5000 || static_cast<uint32_t>(pos.material[Black]) > 5000) return false;
  material.endgameFlag = 1;
  return true;
}

const SearchResult& searchPosition(SearchLimits& limits) {
  game.engineSide = pos.sideToMove;
  limits.scoreGuess = lastResult.score;
  limits.stopAfterFirstMove = moveNowPending;
  moveNowPending = false;
  think(limits, lastResult);
  // A root without a legal move: the next search stops after its first root move.
  moveNowPending = lastResult.noLegalMove;
  return lastResult;
}

const SearchResult& thinkForEngine(SearchLimits& limits, bool waitingLinesQueued) {
  const int64_t started = clockMilliseconds();
  setMoveTimeLimits(limits, pos.gamePly);
  if (waitingLinesQueued) queueLinesAlreadyWaiting();
  startLevelSearch(limits);
  watchMoveNow = 1;
  searchPosition(limits);
  watchMoveNow = 0;
  finishLevelSearch(limits, started, lastResult);
  return lastResult;
}

Move shortSearchMove() {
  static SearchLimits limits;
  limits = SearchLimits{};
  limits.iterationLimit = 6;
  limits.budgetMs = 300;
  limits.hardLimitMs = 1000;
  limits.depthOnly = true;
  static SearchResult result;
  const Colour side = game.engineSide;
  const int cap = depthCap;
  const uint32_t raisedAt = pos.castleBonusRaisedAt;
  game.engineSide = pos.sideToMove;
  think(limits, result);
  game.engineSide = side;
  depthCap = cap;
  pos.castleBonusRaisedAt = raisedAt;
  return result.move;
}

void retimeEngineSearch(SearchLimits& limits, int ply) {
  setMoveTimeLimits(limits, ply);
  retimeSearch(limits);
}

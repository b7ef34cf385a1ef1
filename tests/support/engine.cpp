/*
 * Puts the engine's global state into a known condition for tests and finds legal moves by their
 * coordinate text. A board must be set up first, since legalMoves and findMove generate from the
 * current position on each call.
 */
#include "tests/support/engine.h"

#include <gtest/gtest.h>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "core/gamestate.h"
#include "driver/state.h"
#include "driver/timecontrol.h"
#include "driver/newgame.h"
#include "eval/pst.h"

void setUpBoard(uint32_t seed) {
  setUpEmptyBoard(seed);
  setupInitialPosition();
}

bool setUpFen(const char* fen, uint32_t seed) {
  setUpBoard(seed);
  buildEvalTables();
  return loadFen(fen);
}

std::vector<Move> legalMoves() {
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  std::vector<Move> moves(list, list + count);
  if (count > 0) releaseMoveList(list);
  return moves;
}

std::string coordinate(const Move& move) {
  std::string text;
  text += static_cast<char>('a' + fileOf(move.from) - 1);
  text += static_cast<char>('0' + rankOf(move.from));
  text += static_cast<char>('a' + fileOf(move.to) - 1);
  text += static_cast<char>('0' + rankOf(move.to));
  // The bits are tested singly because a promotion code can also carry the side's colour.
  if (move.promotion & queenBit) text += 'q';
  if (move.promotion & rookBit) text += 'r';
  if (move.promotion & bishopBit) text += 'b';
  if (move.promotion & knightBit) text += 'n';
  return text;
}

Square squareOf(const char* name) { return makeSquare(name[0] - 'a' + 1, name[1] - '0'); }

Move findMove(const std::string& text) {
  for (const Move& m : legalMoves())
    if (coordinate(m) == text) return m;
  // This marks the test as failed without ending it, so the caller still receives the all-zero
  // move.
  ADD_FAILURE() << "no legal move " << text;
  return Move{0, 0, 0, 0, 0, 0};
}

void pretendXboardGameInForceMode() {
  // Whole structs are reset first, as a later reset would wipe the flags set below.
  settings = Settings{};
  game = GameFlags{};
  driver = DriverState{};
  timing = TimeControl{};
  game.xboardMode = 1;
  game.forceMode = 1;
  driver.gameInitialised = 1;
  settings.timeAdjust = 0;
}

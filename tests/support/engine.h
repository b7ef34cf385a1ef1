// Test fixtures shared by the test programs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

// The board part of a new game without the settings file or the
// transposition table: keys from a fixed seed, empty position, move tables,
// letters, piece values, then the initial position.
void setUpBoard(uint32_t seed = 20261222);

// setUpBoard, the middlegame piece-square tables, then the FEN position.
// Returns false when the FEN is not usable.
bool setUpFen(const char* fen, uint32_t seed = 20261222);

// The legal moves of the position, copied out of a generated list (which is
// released again).
std::vector<Move> legalMoves();

// Coordinate text of a move: e2e4, e7e8q.
std::string coordinate(const Move& move);

// Square from its name, "e4" -> 85.
Square squareOf(const char* name);

// The legal move with this coordinate text; fails the test when absent.
Move findMove(const std::string& text);

// The state of a game the time and command tests pretend: the start-up
// records, under xboard in force mode with a game set up, and budgets
// without time_adjust (0, as after a settings load).
void pretendXboardGameInForceMode();

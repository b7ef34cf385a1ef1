// Test fixtures shared by the test programs.
#pragma once
#include <cstdint>

// The board part of a new game without the settings file or the
// transposition table: keys from a fixed seed, empty position, move tables,
// letters, piece values, then the initial position.
void setUpBoard(uint32_t seed = 20261222);

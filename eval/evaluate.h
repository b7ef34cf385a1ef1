// The evaluation: the static score of a position, which the search takes at
// every leaf.
#pragma once
#include <cstdint>

// Material and positional sums of the side to move minus the other side's,
// from the position's incremental sums (the tables as the phase has them).
int16_t evaluate();

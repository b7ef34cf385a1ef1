// What the board tells the front end. The board writes no text itself; it
// calls the hooks the front end installed, and a hook left empty hears
// nothing.
#pragma once
#include "core/types.h"

struct BoardHooks {
  // The positional sums were taken anew: a cleared board, a loaded position,
  // the tables rebuilt for a search.
  void (*sumsTaken)();
  // A table lookup met a code of no piece kind (a broken position); lookup
  // names the lookup.
  void (*noPieceLookup)(PieceCode code, const char* lookup);
};

// Written by the front end before it sets a board up.
extern BoardHooks boardHooks;

// Move text: the engine's display form of a move.
#pragma once

#include "core/types.h"

extern char captureMark;  // the capture separator of the latest text; only the tests read it

// Writes at most 9 characters and a NUL into out (room for 10).
void formatMoveText(const Move& move, char* out);

// The program's one fatal failure: no memory for a move list, a path move or
// the transposition table. The message goes out and the process ends.
#pragma once

[[noreturn]] void reportOutOfMemory();

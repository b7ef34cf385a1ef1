// Whole-position check for tests: recomputes everything kept incrementally.
#pragma once
#include <string>

// Empty when board, lists, pieceIndex, kingSquare, material, positionalScore
// and the key agree with a recomputation from the board; otherwise what differs.
std::string positionProblems();

// Whole-position check for tests: recomputes everything kept incrementally.
#pragma once
#include <string>

// Empty when board, lists, pieceIndex, kingSquare, material, positionalScore,
// the castling rights and the key agree with a recomputation from the board
// (and, for the positional score, from the game record), with exactly one
// king a side; otherwise what differs, one line each.
std::string positionProblems();

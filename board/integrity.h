// The history-free part of the whole-position check: board, piece lists,
// pieceIndex, kingSquare, material and the key, recomputed from the board.
// make and unmake assert it in Debug builds, so every Debug game and test
// checks the position after each move.
#pragma once
#include <string>

// The number of problems found; each is described in out, one per line,
// unless out is nullptr. A colour may have any number of kings (edited
// positions): kingSquare must then name one of them, and be 0 without any.
// Material is compared only when checkMaterial is set: the piece values
// change under a standing position when the game phase does.
int boardProblems(std::string* out, bool checkMaterial);

// Whether the piece values can have changed under the position: only when
// the middlegame and endgame values of the settings differ.
bool pieceValuesFollowThePhase();

// Ends the program with the problems on standard error when boardProblems
// finds any; after names the operation that left the position.
void assertBoardSound(const char* after);

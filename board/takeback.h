// Take-back: the plies an argument asks for, and a ply taken back with what
// its line names.
#pragma once

// How many plies argument asks to take back, at most the game's: one for
// nullptr or an empty text, else its leading decimal number reduced to 16
// bits (no number counts as 0; 0 or less takes nothing back).
int pliesToTakeBack(const char* argument);

// The ply taken back, as the game numbers it: move number, whether it was
// the second move of that number, and its text.
struct UndoneMove {
  int number;
  bool second;
  char text[10];
};

// Takes back the last ply of the game (gamePly > 0).
UndoneMove takeBackPly();

#include "board/takeback.h"

#include <cstdint>
#include <cstdlib>

#include "board/makemove.h"
#include "board/movetext.h"
#include "board/position.h"

int pliesToTakeBack(const char* argument) {
  int count = 1;
  if (argument != nullptr && argument[0] != '\0') {
    long number = strtol(argument, nullptr, 10);
    if (number > INT32_MAX) number = INT32_MAX;
    if (number < INT32_MIN) number = INT32_MIN;
    count = static_cast<int16_t>(number);
  }
  return count > pos.gamePly ? pos.gamePly : count;
}

UndoneMove takeBackPly() {
  const int n = pos.gamePly;
  // The numbering follows the side to move now, so a game that began with
  // Black to move counts Black's first move as move 1.
  const int counted = ((pos.sideToMove == White) == (n % 2 == 0)) ? n - 1 : n;
  UndoneMove undone{counted / 2 + 1, counted % 2 == 1, {}};
  recordedMoveText(static_cast<uint16_t>(n - 1), undone.text);
  unmakeMove();
  return undone;
}

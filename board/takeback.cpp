/*
 * Takes back the requested number of plies, newest first, printing each move's number and text
 * before unmaking it.
 */
#include "board/takeback.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "board/makemove.h"
#include "board/movetext.h"
#include "board/position.h"

void takeBack(const char* argument) {
  if (pos.gamePly == 0) {
    printf("ERROR: no moves to take back\n");
    return;
  }
  int count = 1;
  if (argument != nullptr && argument[0] != '\0') {
    // The leading decimal number, reduced to 16 bits; no number counts as 0.
    long number = strtol(argument, nullptr, 10);
    if (number > INT32_MAX) number = INT32_MAX;
    if (number < INT32_MIN) number = INT32_MIN;
    // The cast wraps: 65537 becomes 1, while 40000 becomes -25536 and takes nothing back.
    count = static_cast<int16_t>(number);
  }
  if (count > pos.gamePly) count = pos.gamePly;
  for (; count > 0; --count) {
    const int n = pos.gamePly;
    // True when White made the record's first move: n = 2 prints "1..", Black's reply. Otherwise
    // Black began, and n = 1 prints "1..".
    if ((pos.sideToMove == White && n % 2 == 0) || (pos.sideToMove == Black && n % 2 == 1)) {
      printf("Undoing move %d.", (n - 1) / 2 + 1);
      if ((n - 1) % 2 == 1) printf("..");
    } else {
      printf("Undoing move %d.", n / 2 + 1);
      if (n % 2 == 1) printf("..");
    }
    char text[10];
    recordedMoveText(static_cast<uint16_t>(n - 1), text);
    printf("%s\n", text);
    unmakeMove();
  }
}

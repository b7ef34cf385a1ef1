#include "driver/protocol.h"

#include <cstring>

#include "driver/uci.h"
#include "driver/words.h"
#include "driver/xboard.h"
#include "platform/platform.h"

bool runChosenProtocol() {
  // Blank lines before the first command are nothing in either protocol.
  char line[256];
  bool any = false;
  while ((any = readInputLine(line, sizeof line)) && line[strspn(line, " \t\r\n")] == '\0') {
  }
  if (any && lineIsWord(line, "uci")) {
    uciLoop();
    return false;
  }
  commandLoop(any ? line : nullptr);
  return true;
}

#include "driver/protocol.h"

#include <cstring>

#include "driver/uci.h"
#include "driver/xboard.h"
#include "platform/platform.h"

namespace {

bool isUciCommand(const char* line) {
  const char* word = line + strspn(line, " \t");
  return strncmp(word, "uci", 3) == 0 && word[3 + strspn(word + 3, " \t\r\n")] == '\0';
}

}  // namespace

bool runChosenProtocol() {
  // Blank lines before the first command are nothing in either protocol.
  char line[256];
  bool any = false;
  while ((any = readInputLine(line, sizeof line)) && line[strspn(line, " \t\r\n")] == '\0') {
  }
  if (any && isUciCommand(line)) {
    uciLoop();
    return false;
  }
  commandLoop(any ? line : nullptr);
  return true;
}

// The only platform-specific code: unbuffered console streams, the interrupt
// handler, the clock and the test for waiting input.
#include "driver/platform.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

// One read as the command loop sees it: the 255 characters of a 256 buffer.
constexpr size_t kLineSize = 256;

char pendingLine[kLineSize];
bool linePending = false;
bool inputEnded = false;

// fgets without its one weakness: a NUL byte would hide the rest of the
// line, so it is replaced by a byte that no command or move contains.
bool readRawLine(char* buffer, size_t size) {
  if (size == 0) return false;
  size_t length = 0;
  while (length + 1 < size) {
    int c = getc(stdin);
    if (c == EOF) break;
    buffer[length++] = c == 0 ? '\x80' : static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[length] = '\0';
  return length > 0;
}

}  // namespace

void makeStreamsUnbuffered() {
  // Every line must reach the GUI at once, and no input may hide in a stdio
  // buffer where the pending-input test cannot see it.
  setbuf(stdout, nullptr);
  setbuf(stdin, nullptr);
  setvbuf(stdout, nullptr, _IONBF, 0);
  setvbuf(stdin, nullptr, _IONBF, 0);
}

void ignoreInterrupt(int signalNumber) { signal(signalNumber, ignoreInterrupt); }

void installInterruptHandler() { signal(SIGINT, ignoreInterrupt); }

#ifdef _WIN32

int64_t clockMilliseconds() { return static_cast<int64_t>(GetTickCount64()); }

bool inputPending() {
  static bool initialised = false;
  static bool isPipe = false;
  static HANDLE input = nullptr;
  DWORD available = 0;
  if (!initialised) {
    initialised = true;
    input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    isPipe = !GetConsoleMode(input, &mode);
    if (!isPipe) {
      SetConsoleMode(input, mode & ~(ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT));
      FlushConsoleInputBuffer(input);
    }
  }
  if (isPipe) {
    // A broken pipe counts as input: the read that follows sees the end.
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
  }
  GetNumberOfConsoleInputEvents(input, &available);
  return available > 1;
}

#else

int64_t clockMilliseconds() {
  // Monotonic: a deadline must not move when someone sets the system clock.
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool inputPending() {
  pollfd request = {STDIN_FILENO, POLLIN, 0};
  return poll(&request, 1, 0) > 0;  // end of input (POLLHUP) counts too
}

#endif

double clockSeconds() { return static_cast<double>(clockMilliseconds()) / 1000.0; }

bool readInputLine(char* buffer, size_t size) {
  if (size == 0) return false;
  if (linePending) {
    linePending = false;
    size_t length = strlen(pendingLine);
    if (length >= size) length = size - 1;
    memcpy(buffer, pendingLine, length);
    buffer[length] = '\0';
    return true;
  }
  if (inputEnded) return false;
  if (!readRawLine(buffer, size < kLineSize ? size : kLineSize)) {
    inputEnded = true;
    return false;
  }
  return true;
}

bool analysisInputWaiting() {
  for (;;) {
    if (linePending || inputEnded) return true;
    if (!inputPending()) return false;
    if (!readRawLine(pendingLine, kLineSize)) {
      inputEnded = true;
      return true;
    }
    if (strcmp(pendingLine, ".\n") == 0 || strcmp(pendingLine, ".") == 0) continue;
    linePending = true;
    return true;
  }
}

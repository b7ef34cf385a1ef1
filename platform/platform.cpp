// The only platform-specific code: unbuffered console streams, the interrupt
// handler, the clock and the test for waiting input.
#include "platform/platform.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

// One read as the command loop sees it: the 255 characters of a 256 buffer
// (xboard), or a whole UCI position line; longer lines come in pieces.
constexpr size_t kLineSize = 256;
constexpr size_t kLongestLine = 65536;
size_t lineLimit = kLineSize;

// Lines the search read while it watched the input, oldest first; the
// command loop is handed them before it reads again.
constexpr int kQueuedLines = 16;
char queuedLines[kQueuedLines][kLongestLine];
int queueHead = 0;
int queueLength = 0;
bool inputEnded = false;

bool isLine(const char* line, const char* text) {
  const size_t n = strlen(text);
  return strncmp(line, text, n) == 0 && (line[n] == '\0' || line[n] == '\n' || (line[n] == '\r' && line[n + 1] == '\n'));
}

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

int64_t simulatedClockStep = 0;
int64_t simulatedClockNow = 0;

#ifdef _WIN32

static int64_t systemMilliseconds() { return static_cast<int64_t>(GetTickCount64()); }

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

static int64_t systemMilliseconds() {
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

int64_t clockMilliseconds() {
  if (simulatedClockStep == 0) return systemMilliseconds();
  simulatedClockNow += simulatedClockStep;
  return simulatedClockNow;
}

double clockSeconds() { return static_cast<double>(clockMilliseconds()) / 1000.0; }

void allowLongInputLines() { lineLimit = kLongestLine; }

bool readInputLine(char* buffer, size_t size) {
  if (size == 0) return false;
  if (queueLength > 0) {
    const char* line = queuedLines[queueHead];
    size_t length = strlen(line);
    if (length >= size) length = size - 1;
    memcpy(buffer, line, length);
    buffer[length] = '\0';
    queueHead = (queueHead + 1) % kQueuedLines;
    --queueLength;
    return true;
  }
  if (inputEnded) return false;
  if (!readRawLine(buffer, size < lineLimit ? size : lineLimit)) {
    inputEnded = true;
    return false;
  }
  return true;
}

namespace {

// Reads one waiting line into the queue; false when none is waiting, the
// queue is full or input has ended.
bool queueWaitingLine() {
  if (inputEnded || queueLength == kQueuedLines || !inputPending()) return false;
  char* slot = queuedLines[(queueHead + queueLength) % kQueuedLines];
  if (!readRawLine(slot, lineLimit)) {
    inputEnded = true;
    return false;
  }
  ++queueLength;
  return true;
}

void dropNewestLine() { --queueLength; }

const char* newestLine() { return queuedLines[(queueHead + queueLength - 1) % kQueuedLines]; }

}  // namespace

bool analysisInputWaiting() {
  for (;;) {
    if (queueLength > 0 || inputEnded) return true;
    if (!queueWaitingLine()) return inputEnded;
    if (isLine(newestLine(), ".")) dropNewestLine();
  }
}

bool linesQueued() { return queueLength > 0; }

void queueLinesAlreadyWaiting() {
  while (queueWaitingLine()) {
  }
}

void waitForInput(int64_t ms) {
  if (ms <= 0) return;
  if (simulatedClockStep != 0) return;  // a test's clock runs by the readings alone
#ifdef _WIN32
  // A pipe has no handle to wait on: short sleeps between the looks.
  const int64_t until = systemMilliseconds() + ms;
  const bool nothingToTake = inputEnded || queueLength == kQueuedLines;
  for (int64_t now = systemMilliseconds(); now < until && (nothingToTake || !inputPending()); now = systemMilliseconds())
    std::this_thread::sleep_for(std::chrono::milliseconds(until - now < 5 ? until - now : 5));
#else
  // With the queue full no line can be taken: waiting on the input would
  // return at once, again and again.
  if (inputEnded || queueLength == kQueuedLines) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  pollfd request = {STDIN_FILENO, POLLIN, 0};
  poll(&request, 1, ms > 60000 ? 60000 : static_cast<int>(ms));
#endif
}

ThinkingInput thinkingInput(InputClassifier classify) {
  while (queueWaitingLine()) {
    switch (classify(newestLine())) {
      case inputMoveNow:
        dropNewestLine();
        return inputMoveNow;
      case inputAnswered:
        dropNewestLine();
        break;
      case inputEndsTurn:
        return inputEndsTurn;
      case inputNone:
        break;
    }
  }
  // At the end of input the front end decides (shown a null line): xboard
  // still plays its move (a script piped in), UCI stops the search.
  if (inputEnded && classify(nullptr) == inputEndsTurn) return inputEndsTurn;
  return inputNone;
}

#ifdef _WIN32
// Committed pages read as zero and get their memory on first touch.
void* allocateLargeBlock(size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}
void releaseLargeBlock(void* block, size_t) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}
#else
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t wholeHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* allocateLargeBlock(size_t bytes) {
  const size_t rounded = wholeHugePages(bytes);
  // One huge page more than needed, then the ends trimmed to 2 MB boundaries.
  void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* const start = static_cast<char*>(mapped);
  const size_t head = (kHugePage - reinterpret_cast<uintptr_t>(start) % kHugePage) % kHugePage;
  char* const block = start + head;
  if (head > 0) munmap(start, head);
  munmap(block + rounded, kHugePage - head);
  // A write to each 2 MB range before the advice gives the range its page
  // table: every later fault in the block then maps one small page, and none
  // waits while the kernel gathers (compacts) memory for a huge page, as the
  // faults of the start-up did, for up to 1.75 s on a busy machine. With the
  // advice, khugepaged merges the ranges into huge pages in the background;
  // without huge pages the table works the same.
  for (size_t offset = 0; offset < rounded; offset += kHugePage) static_cast<volatile char*>(block)[offset] = 0;
  madvise(block, rounded, MADV_HUGEPAGE);
  return block;
}

void releaseLargeBlock(void* block, size_t bytes) {
  if (block == nullptr) return;
  const size_t rounded = wholeHugePages(bytes);
  // Giving back a large table's pages takes the kernel about a tenth of a
  // second a gigabyte of small pages: a thread of its own does it, so that
  // "ucinewgame" or "Clear Hash" on a table of tens of gigabytes holds up
  // neither the reply nor the next search (the new table is fresh memory).
  constexpr size_t kReleasedApart = size_t{1} << 30;
  if (rounded >= kReleasedApart) {
    try {
      std::thread([block, rounded] { munmap(block, rounded); }).detach();
      return;
    } catch (const std::system_error&) {
      // No thread to be had: release it here.
    }
  }
  munmap(block, rounded);
}
#endif

namespace {
std::vector<std::thread> runningThreads;  // written by startThreads and joinThreads
}  // namespace

bool startThreads(int count, ThreadJob job) {
  try {
    runningThreads.reserve(static_cast<size_t>(count));
    for (int i = 1; i < count; ++i) runningThreads.emplace_back(job, i);
  } catch (const std::system_error&) {
    // The threads that did start run to the end as usual.
    return !runningThreads.empty();
  } catch (const std::bad_alloc&) {
    return !runningThreads.empty();
  }
  return true;
}

void joinThreads() {
  for (std::thread& t : runningThreads) t.join();
  runningThreads.clear();
}

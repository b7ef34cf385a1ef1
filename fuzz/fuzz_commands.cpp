// libFuzzer target: arbitrary bytes as the engine's standard input, read by
// the real front end (the first command chooses UCI or xboard) until "quit"
// or the end of the input.
//
// Each input is written to a file that becomes file descriptor 0, as a pipe
// from a GUI would be; run it in a directory without morvane.ini. Before each input the driver's and the settings'
// state are put back to their start-up values and the position is cleared,
// so an input means (nearly) what it would mean to a fresh engine; a finding
// is confirmed with the real engine: build/morvane < crash-file.
//
// "quit" calls exit(0): the link wraps exit (-Wl,--wrap=exit), and while the
// loop runs, the wrapper jumps back here instead of ending the fuzzer.
//
// Set MORVANE_FUZZ_SHOW_OUTPUT=1 to see what the engine prints (for example
// when running one crash file); otherwise it goes to /dev/null.
#include <fcntl.h>
#include <unistd.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "board/castling.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "driver/game.h"
#include "driver/protocol.h"
#include "driver/uci.h"
#include "driver/xboard.h"
#include "driver/state.h"
#include "driver/timecontrol.h"
#include "eval/material.h"
#include "fuzz/fuzz_platform.h"
#include "platform/platform.h"
#include "search/node.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/transtable.h"

extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status);

namespace {

jmp_buf backToFuzzer;
volatile bool insideLoop = false;
int inputFd = -1;

// The start-up values of the state the commands touch: the shared and the
// driver's records, the settings and what the lower layers hand up.
void resetEngineState() {
  settings = Settings{};
  // As if each input began with "memory 3": the smallest table (1.3 MB)
  // instead of 10 MB to allocate and clear at every "new".
  settings.requestedTtBits = 16;
  game = GameFlags{};
  driver = DriverState{};
  timing = TimeControl{};
  material = MaterialState{};
  // The lower layers' flags that live outside any record, at their start-up
  // values, and what the game keeps of its last search.
  repeatKingMoves = 0;
  chess960 = 0;
  resetGameFlags();
  keepMethod = keepNew;

  uciResetFrontEnd();
  // Fresh records of the thread's search and position.
  freshThreadState();
  pos = Position{};
  clearPosition();
  fuzzResetInput();
}

}  // namespace

extern "C" void __wrap_exit(int status) {
  if (insideLoop) {
    insideLoop = false;
    longjmp(backToFuzzer, 1);
  }
  __real_exit(status);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "new" reads morvane.ini from the working directory: there must be none,
  // or every input would start with its settings. (Changing directory would
  // send the corpus and crash files the fuzzer writes somewhere else.)
  if (access("morvane.ini", F_OK) == 0) {
    fprintf(stderr, "fuzz_commands: run me in a directory without morvane.ini\n");
    abort();
  }
  char path[] = "/tmp/morvane-fuzz-input.XXXXXX";
  inputFd = mkstemp(path);
  if (inputFd < 0) {
    perror("fuzz_commands: input file");
    abort();
  }
  unlink(path);  // the open descriptor keeps it
  dup2(inputFd, STDIN_FILENO);  // one open file: the descriptors share the offset
  makeStreamsUnbuffered();
  if (getenv("MORVANE_FUZZ_SHOW_OUTPUT") == nullptr) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    close(devNull);
    // Nobody reads it: spare the fuzzer a system call per printf.
    setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ftruncate(inputFd, 0) != 0 || pwrite(inputFd, data, size, 0) != static_cast<ssize_t>(size)) abort();
  lseek(STDIN_FILENO, 0, SEEK_SET);
  clearerr(stdin);

  resetEngineState();
  if (setjmp(backToFuzzer) == 0) {
    insideLoop = true;
    runChosenProtocol();
  }
  insideLoop = false;
  fflush(stdout);
  return 0;
}

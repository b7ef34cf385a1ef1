// The engine's own platform layer (platform/platform.cpp, included below) for
// the fuzz targets, changed from outside in two ways:
// - the monotonic clock is simulated: every reading advances it by an eighth
//   of the current time budget (xboard's, or the running search's; at least
//   a second), so every search stops
//   after a handful of root moves whatever "st", "level" or "sd" asked for,
//   instead of running for hours of real time;
// - the input state can be reset between inputs.
// Everything else, line reading with its NUL handling and the pending-input
// test used by analysis, is the engine's code as shipped.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "driver/state.h"
#include "search/think.h"
#include "fuzz/fuzz_platform.h"

namespace {

int64_t simulatedMs = 0;
int64_t readings = 0;

}  // namespace

static int simulatedClockGettime(clockid_t, timespec* now) {
  const int64_t budget = driver.timeBudget > searchBudgetMs() ? driver.timeBudget : searchBudgetMs();
  const int64_t step = budget / 8 > 1000 ? budget / 8 : 1000;
  simulatedMs += step;
  ++readings;
  now->tv_sec = static_cast<time_t>(simulatedMs / 1000);
  now->tv_nsec = static_cast<long>(simulatedMs % 1000) * 1000000;
  return 0;
}

#define clock_gettime simulatedClockGettime
#include "platform/platform.cpp"
#undef clock_gettime

void fuzzResetInput() {
  queueHead = queueLength = 0;
  inputEnded = false;
  lineLimit = kLineSize;
}

int64_t fuzzClockReadings() { return readings; }

#include "driver/timecontrol.h"

#include <climits>

#include "driver/state.h"
#include "search/limits.h"

constinit TimeControl timing;

namespace {

int64_t smaller(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t atLeastZero(int64_t a) { return a < 0 ? 0 : a; }

// Moves the rest of the clock is spread over when no control is in sight.
constexpr int64_t kExpectedMoves = 40;

}  // namespace

void clearTimeControls() {
  timing.engineClockMs = -1;
  timing.incrementMs = 0;
  timing.sessionMoves = 0;
  timing.perMoveMs = -1;
  timing.depthOnly = 0;
  timing.clockAtMove = -1;
}

int clockTimeBudget(int clock, int64_t incrementMs, int adjust, int tenth) {
  // A divisor below 1 cannot come from the settings file, which refuses it.
  const int64_t divisor = 100 - static_cast<int64_t>(adjust) < 1 ? 1 : 100 - static_cast<int64_t>(adjust);
  const int64_t budget = incrementMs + clock / divisor * 10 + tenth;
  return budget > INT_MAX ? INT_MAX : budget < INT_MIN ? INT_MIN : static_cast<int>(budget);
}

void noteClock(int64_t clockMs) {
  if (timing.clockAtMove >= 0) {
    // A control that refills the clock shows as a negative lag: skipped. A
    // large lag counts at once, a small one wears the estimate down slowly.
    const int64_t lag = timing.clockAtMove - timing.usedAtMove + timing.incrementMs - clockMs;
    if (lag >= 0 && lag < 10000) {
      const int64_t decayed = timing.observedLagMs - timing.observedLagMs / 8;
      timing.observedLagMs = lag > decayed ? lag : decayed;
    }
    timing.clockAtMove = -1;
  }
  timing.engineClockMs = clockMs;
}

void noteMoveTime(int64_t usedMs) {
  timing.clockAtMove = timing.engineClockMs;
  timing.usedAtMove = usedMs;
}

void forgetMoveClock() { timing.clockAtMove = -1; }

int64_t lagReserve(int64_t clockMs) {
  if (clockMs <= 0) return 0;
  return smaller(smaller(clockMs / 3, 60 + clockMs / 20), 1000);
}

int movesToControl(int movesToGo, int ply) {
  if (movesToGo > 0) return movesToGo;
  if (timing.sessionMoves <= 0) return 0;
  const int played = ply / 2;  // full moves before this one
  return timing.sessionMoves - played % timing.sessionMoves;
}

namespace {

void limitsFromTheClock(SearchLimits& limits, int ply) {
  limits.budgetCapMs = limits.hardLimitMs = kNoTimeLimit;
  const int64_t reserve = timing.moveOverheadMs;
  const int64_t clockMs = limits.clockMs;
  if (limits.moveTimeMs >= 0) {
    // "st": the move itself is the time control; a clock, when sent, may
    // only shorten it.
    int64_t hard = limits.moveTimeMs - lagReserve(limits.moveTimeMs) - timing.observedLagMs - reserve;
    if (clockMs >= 0) hard = smaller(hard, clockMs - lagReserve(clockMs) - reserve);
    limits.budgetCapMs = limits.hardLimitMs = atLeastZero(hard);
    return;
  }
  if (clockMs >= 0) {
    // At most two shares of the clock, never more than half of it: even if
    // every move ran to its limit, the clock would last to the control (the
    // last move before it gets 2 / (N (N + 1)) of the clock). The increment
    // comes back after the move.
    // The GUI's lag is charged on every move to come; the increment pays
    // back what it covers.
    const int toGo = movesToControl(limits.movesToGo, ply);
    const int64_t share = toGo > 0 ? toGo : kExpectedMoves;
    const int64_t increment = limits.incrementMs;
    const int64_t uncovered = timing.observedLagMs > increment ? timing.observedLagMs - increment : 0;
    const int64_t futureLag = timing.observedLagMs + uncovered * (share - 1);
    const int64_t available = atLeastZero(clockMs - lagReserve(clockMs) - futureLag - reserve);
    const int64_t hard = smaller(available * 2 / (share + 1), available / 2) + smaller(increment, available / 2);
    limits.hardLimitMs = hard;
    limits.budgetCapMs = hard / 2;
    return;
  }
  if (!limits.depthOnly) {
    limits.budgetMs = kDefaultMoveMs;
    limits.hardLimitMs = kDefaultHardMs;
  }
}

}  // namespace

void setMoveTimeLimits(SearchLimits& limits, int ply) {
  limitsFromTheClock(limits, ply);
  // The set-up's time was this move's: it comes off the limits once.
  if (timing.setUpDebtMs > 0 && limits.hardLimitMs < kNoTimeLimit) {
    limits.hardLimitMs = atLeastZero(limits.hardLimitMs - timing.setUpDebtMs);
    limits.budgetCapMs = smaller(limits.budgetCapMs, limits.hardLimitMs);
  }
  timing.setUpDebtMs = 0;
}

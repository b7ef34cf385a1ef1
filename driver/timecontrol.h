// The limits of the engine's next search, from what the GUI said of the
// clock. The budget of the command loop stays the search's aim; these make
// sure no search can overrun the clock, whatever the time control.
#pragma once
#include <cstdint>

struct SearchLimits;

// The values a fresh process starts from: resetting is timing = TimeControl{}.
struct TimeControl {
  // Written by the command handlers; cleared by "new".
  int64_t engineClockMs = -1;  // from "time"; -1 when none since "new"
  int64_t incrementMs = 0;     // from "level", fractions of a second kept
  int sessionMoves = 0;        // from "level": moves per session, 0 for the whole game
  int64_t perMoveMs = -1;      // from "st"; -1 when none
  uint8_t depthOnly = 0;       // "sd" was given: its depth bounds the search
  // Written by the UCI front end: the time its user keeps back on every move
  // for the GUI's own delays.
  int64_t moveOverheadMs = 0;
  // Written by the new-game set-up: how long it took while a command already
  // waited, time the GUI's clock charged before the engine's first search;
  // the next move's limits pay it back, then it is 0.
  int64_t setUpDebtMs = 0;
  // Written by noteClock and noteMoveTime: what the GUI's clock charged per
  // move beyond the engine's own thinking (its lag), kept across games.
  int64_t observedLagMs = 0;
  // The clock and the time used at the engine's last move, -1 when unknown;
  // only noteClock, noteMoveTime and forgetMoveClock use them.
  int64_t clockAtMove = -1;
  int64_t usedAtMove = 0;
};
extern TimeControl timing;

// Used when the GUI gives no clock at all (nor "st" or "sd"), as GNOME Chess
// or a console user: the budget would be 0 and the move unsearched.
constexpr int kDefaultMoveMs = 4000;
constexpr int64_t kDefaultHardMs = 3 * kDefaultMoveMs;

void clearTimeControls();
// The budget the clock sets: the increment, the clock (centiseconds) divided
// by 100 - time_adjust, in tens of milliseconds, and the tenth of the moves left.
int clockTimeBudget(int clock, int64_t incrementMs, int adjust, int tenth);
// "time": the engine's clock. Compared with the clock and the time used at
// the engine's last move, it shows the lag the GUI charges.
void noteClock(int64_t clockMs);
// The engine's move went out this many milliseconds after its search began.
void noteMoveTime(int64_t usedMs);
// The next clock is not the one after that move (another game, another
// position): no lag is measured from it.
void forgetMoveClock();
// Time kept back from a clock of this many milliseconds for the GUI's lag.
int64_t lagReserve(int64_t clockMs);
// Moves to the next time control, counting this one (the GUI's count when it
// gives one, else the session's from "level"); 0 when none comes.
int movesToControl(int movesToGo, int ply);
// Works out the record's cap and hard limit for the engine's search at this
// ply from its clock fields (move time, clock, increment, moves to go) and
// the lag seen so far, and its budget: the default when it has no clock, move
// time or depth-only limit.
void setMoveTimeLimits(SearchLimits& limits, int ply);

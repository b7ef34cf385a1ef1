// The limits of the engine's next search, from what the GUI said of the
// clock. The budget of the command loop stays the search's aim; these make
// sure no search can overrun the clock, whatever the time control.
#pragma once
#include <cstdint>

// Written by the command handlers; cleared by "new".
extern int64_t engineClockMs;   // from "time"; -1 when none since "new"
extern int64_t incrementMs;     // from "level", fractions of a second kept
extern int sessionMoves;        // from "level": moves per session, 0 for the whole game
extern int64_t perMoveMs;       // from "st"; -1 when none
extern uint8_t depthOnly;       // "sd" was given: its depth bounds the search
// Written by the UCI front end: moves to the next control as the GUI counts
// them (0: none given, the session from "level" counts), and the time its
// user keeps back on every move for the GUI's own delays.
extern int movesToGoGiven;
extern int64_t moveOverheadMs;
// Written by the new-game set-up: how long it took while a command already
// waited, time the GUI's clock charged before the engine's first search;
// the next move's limits pay it back, then it is 0.
extern int64_t setUpDebtMs;
// Written by noteClock and noteMoveTime: what the GUI's clock charged per
// move beyond the engine's own thinking (its lag), kept across games.
extern int64_t observedLagMs;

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
// Time kept back from a clock of this many milliseconds for the GUI's lag.
int64_t lagReserve(int64_t clockMs);
// Moves to the next time control, counting this one; 0 when none comes.
int movesToControl(int ply);
// Sets budgetCap and hardTimeLimit for the engine's search at this ply, and
// timeBudget to the default when no clock, "st" or "sd" was given.
void setMoveTimeLimits(int ply);
// No limits beyond the budget: analysis, tools and tests.
void clearMoveTimeLimits();

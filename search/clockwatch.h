// The clock and input watch inside the tree. The root keeps the budget's
// deadline; below it only the hard limit (and, in play, a "?" line, in
// analysis any waiting line) can stop a root move's search half-way.
#pragma once
#include <cstdint>

#include "platform/platform.h"
#include "search/searchstate.h"

// Written by the driver: in play, the front end's move-now line and the
// lines that end the turn stop the search; its classifier tells them apart.
extern uint8_t watchMoveNow;
extern InputClassifier inputClassifier;

// The calling thread's watch for a search started at startMs: the hard limit
// (milliseconds from the start, kNoTimeLimit for none) and the node limit.
void startClockWatch(int64_t startMs, int64_t hardLimitMs, uint64_t nodeLimit);
// The slow path of the node counter; sets stopFlag and searchInterrupted
// when the search must unwind. Stays true once it has said so.
bool treeMustStop();
// The main thread's progress report, when one is due (the root calls it
// between root moves, the tree at its clock checks).
void reportProgressIfDue(int64_t nowMs);

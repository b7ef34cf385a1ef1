// The clock and input watch inside the tree. The root keeps the budget's
// deadline; below it only this hard limit (and, in play, a "?" line, in
// analysis any waiting line) can stop a root move's search half-way.
#pragma once
#include <cstdint>

#include "platform/platform.h"
#include "search/searchstate.h"

// Written by the driver before a search, in milliseconds from its start:
// budgetCap caps timeBudget (what the clock can afford), hardTimeLimit is
// never passed. kNoTimeLimit for no limit.
extern int64_t budgetCap;
extern int64_t hardTimeLimit;
// Written by the driver: in play, the front end's move-now line and the
// lines that end the turn stop the search; its classifier tells them apart.
extern uint8_t watchMoveNow;
extern InputClassifier inputClassifier;
// Written by the driver: the search stops once it has counted this many
// nodes; kNoNodeLimit for none.
constexpr uint64_t kNoNodeLimit = UINT64_MAX;
extern uint64_t nodeLimit;

void startClockWatch(int64_t startMs);
// The slow path of the node counter; sets stopFlag and searchInterrupted
// when the search must unwind. Stays true once it has said so.
bool treeMustStop();

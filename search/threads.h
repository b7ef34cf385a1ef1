// The parallel search: helper threads search the same root as the main
// thread, each with its own records, over the shared transposition table.
// The main thread's result is played and reported; the helpers only fill
// the table, and their nodes are added to the counts.
#pragma once
#include <cstdint>

#include "board/position.h"
#include "platform/platform.h"

// Fresh search, pin and list records for the calling thread: no line, list
// or counter of an earlier search is left (its position stays).
void freshThreadState();

// Main thread, its root set up: copies its position for the helpers and
// starts useThreads - 1 of them (config/settings), each running job(index), index from 1.
void startHelpers(ThreadJob job);
// Asks the helpers to stop and waits until they have; nothing when none runs.
void stopHelpers();
// The main thread's position as it was when the helpers started.
const Position& helperRootPosition();
// Helpers: true once the main thread has asked them to stop.
bool helpersMustStop();
// Helpers: their node count so far, for the main thread's totals.
void publishHelperNodes(int index, uint32_t nodes);
// The nodes the helpers of the running or latest search have published.
uint32_t helperNodes();

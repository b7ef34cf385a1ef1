#include "search/threads.h"

#include <atomic>

#include "board/attacks.h"
#include "board/movegen.h"
#include "config/settings.h"
#include "search/searchstate.h"
#include "search/tree.h"

namespace {

// Written by the main thread before the helpers start and read by them
// after: the thread start orders the two.
Position rootCopy;
int helperCount = 0;  // written by the main thread only
// The threads the running search started with: the setting may change meanwhile.
int threadsStarted = 1;
std::atomic<bool> stopRequested{false};
// Each helper's count, written by that helper, read by the main thread.
std::atomic<uint32_t> helperCounts[kMaxThreads];

}  // namespace

void freshThreadState() {
  releasePathPool();
  search = SearchState{};
  pins = PinState{};
  lists = MoveLists{};
}

void startHelpers(ThreadJob job) {
  threadsStarted = 1;
  if (settings.useThreads <= 1) return;
  rootCopy = pos;
  stopRequested.store(false, std::memory_order_relaxed);
  threadsStarted = settings.useThreads;
  for (int i = 0; i < threadsStarted; ++i) helperCounts[i].store(0, std::memory_order_relaxed);
  helperCount = startThreads(threadsStarted, job) ? threadsStarted - 1 : 0;
}

void stopHelpers() {
  if (helperCount == 0) return;
  stopRequested.store(true, std::memory_order_relaxed);
  joinThreads();
  helperCount = 0;
}

const Position& helperRootPosition() { return rootCopy; }

bool helpersMustStop() { return stopRequested.load(std::memory_order_relaxed); }

void publishHelperNodes(int index, uint32_t nodes) { helperCounts[index].store(nodes, std::memory_order_relaxed); }

uint32_t helperNodes() {
  uint32_t sum = 0;
  for (int i = 1; i < threadsStarted; ++i) sum += helperCounts[i].load(std::memory_order_relaxed);
  return sum;
}

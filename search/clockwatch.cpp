#include "search/clockwatch.h"

#include "core/gamestate.h"
#include "platform/platform.h"
#include "search/threads.h"
#include "search/tree.h"

int64_t budgetCap = kNoTimeLimit;
int64_t hardTimeLimit = kNoTimeLimit;
uint8_t watchMoveNow = 0;
InputClassifier inputClassifier = nullptr;
uint64_t nodeLimit = kNoNodeLimit;

void startClockWatch(int64_t startMs) {
  search.hardDeadline = hardTimeLimit >= kNoTimeLimit ? kNoTimeLimit : startMs + hardTimeLimit;
  search.clockCountdown = kNodesPerClockCheck;
  search.searchInterrupted = 0;
  search.turnAbandoned = 0;
}

namespace {

// The main thread's look: the hard limit, the node limit and the input.
bool mainThreadMustStop() {
  if (clockMilliseconds() >= search.hardDeadline || search.nodeCount >= nodeLimit) return true;
  if (game.analyzeMode) return analysisInputWaiting();
  if (watchMoveNow && inputClassifier != nullptr) {
    const ThinkingInput input = thinkingInput(inputClassifier);
    search.turnAbandoned = input == inputEndsTurn;
    return input != inputNone;
  }
  return false;
}

// A helper stops when the main thread says so, and on nothing else.
bool helperThreadMustStop() {
  publishHelperNodes(search.threadIndex, search.nodeCount);
  return helpersMustStop();
}

}  // namespace

bool treeMustStop() {
  if (!search.searchInterrupted) {
    search.clockCountdown = kNodesPerClockCheck;
    const bool stop = search.threadIndex == 0 ? mainThreadMustStop() : helperThreadMustStop();
    if (!stop) return false;
    search.searchInterrupted = 1;
    search.stopFlag = 1;
  }
  search.clockCountdown = 0;  // every node entered from now on returns at once
  return true;
}

#include "search/clockwatch.h"

#include "core/gamestate.h"
#include "platform/platform.h"
#include "search/tree.h"

int64_t budgetCap = kNoTimeLimit;
int64_t hardTimeLimit = kNoTimeLimit;
uint8_t watchMoveNow = 0;
InputClassifier inputClassifier = nullptr;
uint64_t nodeLimit = kNoNodeLimit;

int64_t hardDeadline = kNoTimeLimit;
int32_t clockCountdown = kNodesPerClockCheck;
uint8_t searchInterrupted = 0;
uint8_t turnAbandoned = 0;

void startClockWatch(int64_t startMs) {
  hardDeadline = hardTimeLimit >= kNoTimeLimit ? kNoTimeLimit : startMs + hardTimeLimit;
  clockCountdown = kNodesPerClockCheck;
  searchInterrupted = 0;
  turnAbandoned = 0;
}

bool treeMustStop() {
  if (!searchInterrupted) {
    clockCountdown = kNodesPerClockCheck;
    bool stop = clockMilliseconds() >= hardDeadline || nodeCount >= nodeLimit;
    if (!stop && analyzeMode) {
      stop = analysisInputWaiting();
    } else if (!stop && watchMoveNow && inputClassifier != nullptr) {
      const ThinkingInput input = thinkingInput(inputClassifier);
      stop = input != inputNone;
      turnAbandoned = input == inputEndsTurn;
    }
    if (!stop) return false;
    searchInterrupted = 1;
    stopFlag = 1;
  }
  clockCountdown = 0;  // every node entered from now on returns at once
  return true;
}

/*
 * Decides whether a running search must unwind. startClockWatch arms the limits and the countdown
 * that searchNode lowers at each node; when it runs out, treeMustStop looks at the limits and
 * input on the main thread, or at the main thread's stop signal on a helper. A yes holds until
 * startClockWatch runs again.
 */
#include "search/clockwatch.h"

#include "core/gamestate.h"
#include "platform/platform.h"
#include "search/report.h"
#include "search/threads.h"
#include "search/tree.h"

uint8_t watchMoveNow = 0;
InputClassifier inputClassifier = nullptr;

namespace {

constexpr int64_t kProgressEveryMs = 1000;

}  // namespace

void startClockWatch(int64_t startMs, int64_t hardLimitMs, uint64_t nodeLimit) {
  search.hardDeadline = hardLimitMs >= kNoTimeLimit ? kNoTimeLimit : startMs + hardLimitMs;
  // Tested with >=, so 0 would stop the main thread at its first look.
  search.nodeLimit = nodeLimit;
  search.nextProgressMs = startMs + kProgressEveryMs;
  search.clockCountdown = kNodesPerClockCheck;
  search.searchInterrupted = 0;
  search.turnAbandoned = 0;
}

void reportProgressIfDue(int64_t nowMs) {
  if (nowMs < search.nextProgressMs || searchHooks.progress == nullptr) return;
  // Counted from this look, not the missed due time: due at 1000 but seen at 2700, the next is
  // 3700, with no burst to catch up.
  search.nextProgressMs = nowMs + kProgressEveryMs;
  const ProgressReport report{search.currentDepth, search.nodeCount + helperNodes(), search.searchStartTime,
                              search.maxPly - search.rootPly};
  searchHooks.progress(report);
}

namespace {

// The main thread's look: the hard limit, the node limit and the input.
bool mainThreadMustStop() {
  const int64_t now = clockMilliseconds();
  // The limits come first, so a line arriving as time runs out stays unread here.
  if (now >= search.hardDeadline || search.nodeCount >= search.nodeLimit) return true;
  reportProgressIfDue(now);
  if (game.analyzeMode) return analysisInputWaiting();
  if (watchMoveNow && inputClassifier != nullptr) {
    const ThinkingInput input = thinkingInput(inputClassifier);
    // A move-now line also stops the search but leaves this 0.
    search.turnAbandoned = input == inputEndsTurn;
    return input != inputNone;
  }
  return false;
}

// A helper stops when the main thread says so, and on nothing else.
bool helperThreadMustStop() {
  // Published before the stop test, so a helper's last look still adds its nodes.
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
  // The next decrement gives -1, so searchNode calls here again and gets true without another look
  // at clock or input.
  search.clockCountdown = 0;  // every node entered from now on returns at once
  return true;
}

// morvane-bench: runs the bench (driver/bench.h) and prints the nodes, time
// and speed of each position and of all. The total node count is the
// search's signature: it changes only when the search (or what it calls)
// changes.
#include <cinttypes>
#include <cstdio>

#include "driver/bench.h"

namespace {

void showPosition(int number, const BenchPositionResult& p) {
  char line[160];
  benchPositionLine(line, sizeof line, number, p);
  puts(line);
}

}  // namespace

int main() {
  const BenchResult r = runBench(showPosition);
  if (r.badPosition != 0) {
    printf("bad bench position %d: %s\n", r.badPosition, r.badFen);
    return 1;
  }
  printf("total nodes %" PRIu64 " time_ms %" PRId64 " nps %" PRIu64 "\n", r.totalNodes, r.totalMs,
         benchNps(r.totalNodes, r.totalMs));
  return 0;
}

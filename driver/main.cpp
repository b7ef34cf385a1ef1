// Entry point: console set-up, the help and version options, "bench",
// table-size options, banner, the command loop and the exit report.
#include <cstdio>

#include "board/movegen.h"
#include "config/settings.h"
#include "driver/bench.h"
#include "driver/help.h"
#include "driver/options.h"
#include "driver/state.h"
#include "driver/protocol.h"
#include "platform/platform.h"
#include "search/tree.h"

namespace {

// editInit zeroes both counters, so the figures cover only the time since the last new game or
// "edit".
void printAllocationStats() {
  printf("Allocated move lists: %d\n", lists.allocatedMoveLists);
  printf("Allocated path moves: %d\n", search.allocatedPathMoves);
}

void showBenchPosition(int number, const BenchPositionResult& p) {
  char line[160];
  benchPositionLine(line, sizeof line, number, p);
  printf("%s\n", line);
}

// "morvane bench", as OpenBench runs it: the bench and its summary line
// last, then the process ends (the options do not apply: the bench always
// searches with one thread and the default table).
bool benchRequested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], "bench") == 0) return true;
  return false;
}

int runBenchCommand() {
  const BenchResult r = runBench(showBenchPosition);
  if (r.badPosition != 0) {
    printf("bad bench position %d: %s\n", r.badPosition, r.badFen);
    return 1;
  }
  char line[80];
  benchSummaryLine(line, sizeof line, r);
  printf("%s\n", line);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  game.engineSide = Black;
  makeStreamsUnbuffered();
  if (printInformationIfRequested(argc, argv)) return 0;
  if (benchRequested(argc, argv)) return runBenchCommand();
  installInterruptHandler();
  readCommandLineOptions(argc, argv);
  printf("\nMorVane chess engine v%s\n", versionText);
  printf("------------------------------\n");
  printf("Chess program by R.Halvorn, 24 january 1995\n");
  printf("xboard and Winboard protocol support [25-09-10]\n");
  printf("\n--------\n");
  printf("\nThis version of MorVane is Winboard only!.\n");
  printf("\nIt must be loaded into a Winboard compatible\n");
  printf("\nchess gui interface.\n\n");
  printf("Type 'quit' to terminate\n\n");
  printf("\n> ");
  if (runChosenProtocol()) printAllocationStats();
  return 0;
}

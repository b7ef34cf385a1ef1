// Entry point: console set-up, the help and version options, table-size
// options, banner, the command loop and the exit report.
#include <cstdio>

#include "board/movegen.h"
#include "driver/help.h"
#include "driver/options.h"
#include "driver/state.h"
#include "driver/protocol.h"
#include "platform/platform.h"
#include "search/tree.h"

namespace {

void printAllocationStats() {
  printf("Allocated move lists: %d\n", lists.allocatedMoveLists);
  printf("Allocated path moves: %d\n", search.allocatedPathMoves);
}

}  // namespace

int main(int argc, char** argv) {
  game.engineSide = Black;
  makeStreamsUnbuffered();
  if (printInformationIfRequested(argc, argv)) return 0;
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

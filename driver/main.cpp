// Entry point: console set-up, the help and version options, table-size
// options, banner, the command loop and the exit report.
#include <cstdio>
#include <cstring>

#include "board/movegen.h"
#include "driver/commands.h"
#include "driver/help.h"
#include "driver/platform.h"
#include "driver/state.h"
#include "search/node.h"

namespace {

struct HashOption {
  const char* text;
  int bits;
};
// The larger label "-hash-32" selects the smaller table, as the GUIs expect.
constexpr HashOption kHashOptions[] = {{"-hash-3", 16},  {"-hash-6", 17},  {"-hash-12", 18}, {"-hash-22", 20},
                                       {"-hash-32", 19}, {"-hash-82", 22}, {"-hash-164", 23}};

void printAllocationStats() {
  printf("Allocated move lists: %d\n", allocatedMoveLists);
  printf("Allocated path moves: %d\n", allocatedPathMoves);
}

}  // namespace

int main(int argc, char** argv) {
  engineSide = Black;
  makeStreamsUnbuffered();
  if (printInformationIfRequested(argc, argv)) return 0;
  installInterruptHandler();
  for (int i = 1; i < argc; ++i) {
    for (const HashOption& option : kHashOptions) {
      if (strcmp(argv[i], option.text) == 0) {
        requestedTtBits = option.bits;
        memoryCommandEnabled = 0;
      }
    }
  }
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
  commandLoop();
  printAllocationStats();
  return 0;
}

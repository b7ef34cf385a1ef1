/*
 * Holds the fixed texts that explain the engine to a person and writes them to standard output.
 * main calls printInformationIfRequested before it looks for "bench" or reads the table options,
 * and a true result ends the process with status 0. Both help texts are constants written as they
 * stand, so a change to an option or command elsewhere has to be repeated here by hand.
 */
#include "driver/help.h"

#include <cstdio>
#include <cstring>

#include "driver/state.h"

// A const at namespace scope is private to its source file unless already declared extern; the
// declaration in help.h is what lets other files link to this text and the next.
const char* const kUsageText =
    "Usage: morvane [-hash-3|-hash-6|-hash-12|-hash-22|-hash-32|-hash-82|-hash-164]\n"
    "               [-threads N]\n"
    "       morvane -h | --help | --version\n"
    "       morvane bench\n"
    "\n"
    "MorVane is a chess engine for the UCI and xboard/WinBoard protocols. A chess\n"
    "GUI starts it and talks to it over standard input and output; a first command\n"
    "\"uci\" chooses UCI, for example\n"
    "    cutechess-cli -engine cmd=/path/to/morvane proto=uci ...\n"
    "    xboard -fcp /path/to/morvane -fd /path/to/a/working/directory\n"
    "At every new game it reads morvane.ini from its working directory.\n"
    "\n"
    "Options:\n"
    "  -hash-N      the size of the transposition table, in entries of 20 bytes:\n"
    "               -hash-3 65,536, -hash-6 131,072, -hash-12 262,144,\n"
    "               -hash-32 524,288 (the default), -hash-22 1,048,576,\n"
    "               -hash-82 4,194,304, -hash-164 8,388,608; the last one wins\n"
    "  -threads N   search with N threads (1 to 256, default 1); the settings\n"
    "               key use_threads, UCI's Threads and xboard's cores set it too\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "  bench        search the fixed bench positions, print the nodes and speed\n"
    "               (last line: N nodes S nps) and exit\n"
    "\n"
    "Started without a GUI, it reads commands typed on the console: \"help\" lists\n"
    "them, \"quit\" leaves. The manual page: man morvane.\n";

// "st" and "sd" are to follow "new" because newGameInit puts driver.maxDepth back to 80 and
// driver.timeBudget to 0.
const char* const kConsoleHelpText =
    "Commands, one per line (all of them: man morvane):\n"
    "  new            a new game: you play White, the engine Black\n"
    "  st 5           at most 5 seconds per move (give it after \"new\")\n"
    "  sd 6           at most 6 plies deep (give it after \"new\")\n"
    "  e2e4           your move (from, to); e1g1 castles, e7e8q promotes to a queen\n"
    "  go             the engine plays the side to move\n"
    "  force          the engine only takes the moves given, for both sides\n"
    "  undo, remove   take back one ply, or two\n"
    "  edit           set up a position (see the manual page)\n"
    "  post, nopost   thinking lines on or off\n"
    "  quit           leave\n"
    "Type moves in coordinates, both squares (not Nf3): the engine plays the first\n"
    "move that begins with what you typed. Ctrl-C is ignored; quit leaves.\n"
    "For example: new, st 5, e2e4 - and the engine answers.\n";

void printVersion() {
  printf("MorVane %s\n", versionText);
  printf("Copyright (c) 2026 The MorVane developers\n");
  printf("MIT License: free software, without any warranty.\n");
}

bool printInformationIfRequested(int argc, char** argv) {
  // Starts at 1 to skip the program's name. The first match decides: "--version -h" prints only
  // the version.
  for (int i = 1; i < argc; ++i) {
    // Compares whole arguments, so "-hash-3" is not taken for "-h".
    if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0) {
      fputs(kUsageText, stdout);
      return true;
    }
    if (strcmp(argv[i], "--version") == 0) {
      printVersion();
      return true;
    }
  }
  return false;
}

// fputs adds no newline, so the text must end with its own.
void printConsoleHelp() { fputs(kConsoleHelpText, stdout); }

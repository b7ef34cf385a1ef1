// The texts that explain the engine to a person: the command-line help and
// version (morvane --help, -h, --version) and the console's "help" command.
#pragma once

extern const char* const kUsageText;        // morvane --help, -h
extern const char* const kConsoleHelpText;  // "help" outside xboard mode

// The version lines printed by --version.
void printVersion();

// When the command line holds -h, --help or --version, prints the help or
// the version (the first one given) and returns true: the engine then ends
// without starting. Otherwise prints nothing and returns false.
bool printInformationIfRequested(int argc, char** argv);

// The console's "help": a short command list for a person at the keyboard.
void printConsoleHelp();

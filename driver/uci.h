// The UCI front end: entered when the first command is "uci". It plays any
// number of games in one process and prints nothing but UCI lines.
#pragma once

// Answers "uci" and reads commands until "quit" or the end of input.
void uciLoop();

// Executes one UCI command line as the loop does (tests and the fuzzer).
void uciExecuteLine(const char* line);

// Back to the state of a process that has read no UCI command (the fuzzer,
// between its inputs).
void uciResetFrontEnd();

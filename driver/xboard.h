// The command loop and its commands.
#pragma once

// Reads and carries out commands until the end of input; firstLine, when
// not null, was read already and comes first.
void commandLoop(const char* firstLine = nullptr);

// Executes one input line as the loop does (prompt, lookup, reply); the
// "edit" dialogue reads its piece lines from standard input. Used by the
// loop and by tests that drive the commands in-process.
void executeLine(const char* line);

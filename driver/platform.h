// Everything that differs between Linux and Windows consoles.
#pragma once
#include <cstddef>
#include <cstdint>

void makeStreamsUnbuffered();
void installInterruptHandler();
void ignoreInterrupt(int signalNumber);  // the SIGINT handler: only re-installs itself
int64_t clockMilliseconds();   // wall clock, milliseconds
double clockSeconds();         // same clock, seconds with a fraction
bool inputPending();           // a byte is waiting on standard input

// Line input for the command loop: a line the search read while analysing
// is handed out first. Returns false at end of input. At most size - 1
// characters are stored per call, like fgets; a NUL byte in the input is
// stored as 0x80, so it cannot cut a line short and reads as unknown text.
bool readInputLine(char* buffer, size_t size);
// Used by the analysis search: true when a waiting line should stop it; a
// lone "." status request is consumed and ignored. End of input also stops it.
bool analysisInputWaiting();

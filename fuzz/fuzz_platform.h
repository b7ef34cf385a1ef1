// What the fuzz targets add to the engine's platform layer.
#pragma once
#include <cstdint>

// Forgets the end of input and any line the analysis search put aside, as a
// fresh process would have them, before the next input is fed.
void fuzzResetInput();
// Readings of the simulated monotonic clock so far.
int64_t fuzzClockReadings();

/*
 * Sets up the transposition table or exits.
 */
#include "driver/tablesetup.h"

#include <cstdio>
#include <cstdlib>

#include "search/transtable.h"

void setUpTransTable() {
  if (initTransTable()) return;
  printf("\nERROR: nrTtBits must be at least %d.\n", kMinTtBits);
  // Also flushes the error line.
  exit(0);
}

/*
 * Ends the process through exit, which flushes the buffered message; the status is 0.
 */
#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>

void reportOutOfMemory() {
  printf("ERROR: malloc van ptr mislukt\n");
  exit(0);
}

/*
 * Defines the shared settings, initialised at compile time, and their thread-count setter.
 */
#include "config/settings.h"

constinit Settings settings;

void setUseThreads(int n) {
  if (n < 1) n = 1;
  if (n > kMaxThreads) n = kMaxThreads;
  settings.useThreads = n;
}

// libFuzzer target: arbitrary bytes as the settings file morvane.ini, read
// by the engine's loadSettings from a directory of its own.
//
// The settings keep what earlier inputs set (a switch once on stays on, as
// in one engine process that starts several games), which is how the engine
// itself treats them; the loader's parsing does not depend on it.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config/settings.h"
#include "driver/options.h"

namespace {

char directory[] = "/tmp/morvane-fuzz-settings.XXXXXX";
char settingsPath[sizeof directory + 16];

void removeDirectory() {
  unlink(settingsPath);
  rmdir(directory);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The file goes by its full name, so the fuzzer's own files stay where the
  // user started it.
  if (mkdtemp(directory) == nullptr) {
    perror("fuzz_settings: directory");
    abort();
  }
  snprintf(settingsPath, sizeof settingsPath, "%s/morvane.ini", directory);
  atexit(removeDirectory);
  if (getenv("MORVANE_FUZZ_SHOW_OUTPUT") == nullptr) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    close(devNull);
    setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fopen(settingsPath, "wb");
  if (file == nullptr || fwrite(data, 1, size, file) != size || fclose(file) != 0) abort();
  loadSettings(settingsPath);
  fflush(stdout);
  return 0;
}

# The engine for OpenBench and other tools that build with make:
#   make -j EXE=path/to/engine [CXX=compiler]
# builds the profile-guided Release engine through CMake (tests off) in its
# own build directory and copies it to EXE (default: morvane). The build
# itself is CMake's: see README.md for the tests and the other builds.

EXE ?= morvane
BUILD_DIR ?= build-make
CMAKE ?= cmake
JOBS ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 4)

# CXX is passed on only when given (command line or environment): make's
# built-in default would otherwise override CMake's own choice.
ifneq ($(filter command line environment,$(origin CXX)),)
  COMPILER := -DCMAKE_CXX_COMPILER=$(CXX)
  # A build directory per compiler: CMake's cache holds one.
  BUILD_DIR := $(BUILD_DIR)-$(notdir $(CXX))
endif

.PHONY: all clean

all:
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DMORVANE_TESTS=OFF $(COMPILER)
	@# The sub-build takes its own job count; the variables given to this
	@# make (EXE, CXX) are not for CMake's makefiles.
	MAKEFLAGS= MFLAGS= $(CMAKE) --build $(BUILD_DIR) --target morvane --parallel $(JOBS)
	cp $(BUILD_DIR)/morvane$(if $(filter Windows_NT,$(OS)),.exe) $(EXE)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-*

// The bench: a fixed set of positions searched to fixed depths, with keys
// from a fixed seed, one thread, the default settings and a fresh
// transposition table per position. Its total node count is the search's
// signature (tests/bench.signature): it changes only when the search, or
// what it calls, changes. The bench program, the command line's "bench"
// and the protocols' bench command all run this one.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kBenchPositionCount = 10;

struct BenchPositionResult {
  const char* name;
  int depth;
  uint32_t nodes;
  int64_t ms;
  int16_t score;
};

struct BenchResult {
  BenchPositionResult positions[kBenchPositionCount];
  int searched;        // positions searched: all of them unless one failed to load
  int badPosition;     // 0, or the number (from 1) of the position whose FEN did not load
  const char* badFen;  // that position's FEN
  uint64_t totalNodes;
  int64_t totalMs;
};

// Nodes per second, 0 when no time was measured.
inline uint64_t benchNps(uint64_t nodes, int64_t ms) {
  return ms > 0 ? nodes * 1000ULL / static_cast<uint64_t>(ms) : 0;
}

// Runs the bench; after each position's search, when given, positionDone
// hears its number (from 1) and result, so that a caller can show it at once.
// It takes the settings, the game flags (but for the UCI flag, which only
// keeps the console's lines off the protocol), the search's limits and hooks
// as a fresh process has them, and puts the caller's back after:
// only the board, the keys, the table's contents and the thread's search
// record are left as the bench's last search had them, so a front end
// starts a new game before it plays on.
BenchResult runBench(void (*positionDone)(int number, const BenchPositionResult& result) = nullptr);

// The words, for whoever shows them (at most size - 1 characters, no line
// end): a position's line, "position  1 depth  7 nodes ... initial position",
// and the summary "9599941 nodes 5169596 nps", the line OpenBench reads.
void benchPositionLine(char* out, size_t size, int number, const BenchPositionResult& p);
void benchSummaryLine(char* out, size_t size, const BenchResult& r);

// UCI sessions of the built engine as a GUI holds them: the handshake, a
// search read up to its bestmove with the time it took, the check that every
// line the engine sends is a UCI line, and the legal moves of a position
// replayed in this process to judge the engine's answers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/transcript.h"

extern const char* const kStartFen;

long long monotonicMs();

// Starts the engine and sends "uci"; true once "uciok" came.
bool startUci(EngineSession& session, const EngineOptions& options = {});

// What the engine printed from the moment commands were sent up to and
// including the bestmove line.
struct UciSearch {
  bool done = false;                // a bestmove line came
  std::string bestmove;             // its move text ("0000" when there is none)
  std::vector<std::string> lines;   // every line, the bestmove line included
  long long ms = 0;                 // from the commands to the bestmove line
};
// Sends the commands (ending with a go) and waits for the bestmove.
UciSearch uciSearch(EngineSession& session, const std::string& commands);
// Waits for the bestmove of a search started at startMs; the lines are those
// not yet consumed.
UciSearch awaitBestmove(EngineSession& session, long long startMs);

// The last info line of a search with a score in it.
struct UciScore {
  bool found = false;
  bool mate = false;   // "mate N", else "cp N"
  int value = 0;
  int depth = 0;
  uint64_t nodes = 0;  // 0 when the line has none
  std::string line;
};
UciScore lastScore(const UciSearch& search);
// The last line with a node count: the latest iteration the search finished.
UciScore lastIteration(const UciSearch& search);
// The "info string" lines among the lines.
std::vector<std::string> infoStrings(const std::vector<std::string>& lines);
std::vector<std::string> splitLines(const std::string& text);
// The lines as a failure message shows them, each cut to 300 characters.
std::string shownLines(const std::vector<std::string>& lines);

// Empty when a UCI engine may send this line, else what is wrong with it.
std::string uciLineFault(const std::string& line);
// Sends quit, reads to the end and checks, under the name what: the banner,
// then only UCI lines, and an exit of the engine's own with status 0.
TranscriptResult finishUci(EngineSession& session, const std::string& what);

// In this process: the legal moves (coordinate texts) of the position fen
// after the moves, which are separated by blanks. When one is not legal,
// failure (if given) names it and the result is empty.
std::vector<std::string> legalMovesAfter(const std::string& fen, const std::string& moves,
                                         std::string* failure = nullptr);
bool listHas(const std::vector<std::string>& list, const std::string& text);

// An allowance for an answer that should come "at once", scaled by how slow
// the engine runs here and now: ms on a quiet machine with a Release build,
// times the ratio of the time a fixed node-limited search takes (measured
// once per process and set of arguments, with those command-line arguments,
// e.g. "-threads 4") to the time it takes there, when that is above 1. The
// engine notices input and the clock every so many nodes, so its answers
// slow down with its speed: under the sanitizers, on two loaded cores, many
// times over.
long long scaledMs(long long ms, const std::vector<std::string>& arguments = {});

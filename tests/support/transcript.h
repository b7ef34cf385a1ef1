// The built engine as a GUI runs it: a child process over pipes, in a fresh
// temporary working directory (with or without a morvane.ini), with a
// timeout so that a hang fails the test instead of hanging it.
#pragma once
#include <string>
#include <vector>

struct EngineOptions {
  std::vector<std::string> arguments;  // command-line options
  bool withSettings = false;           // write settings as morvane.ini first
  std::string settings;
  int timeoutMs = 20000;               // for the whole session
};

struct EngineSession {
  int pid = -1;
  int toEngine = -1;
  int fromEngine = -1;
  std::string directory;
  std::string output;    // everything read so far
  size_t consumed = 0;   // where waitFor starts looking
  long long deadlineMs = 0;
  bool timedOut = false;
  bool ended = false;    // the engine closed its output
};

struct TranscriptResult {
  std::string output;
  int exitStatus = -1;   // -1 when it did not exit normally
  int signal = 0;        // the signal that ended it, if one did
  bool timedOut = false;
};

// Starts the engine; false (with a test failure) when that is impossible.
bool startEngine(EngineSession& session, const EngineOptions& options = {});
// Writes text to the engine, reading its output meanwhile so neither side
// can block the other.
void sendText(EngineSession& session, const std::string& text);
// Reads until text appears after the consumed part of the output; then the
// output up to and including it is consumed. False on timeout or end.
bool waitFor(EngineSession& session, const std::string& text);
// Reads until one of texts appears after the consumed part; returns the
// index of the one found first in the output (consumed up to and including
// it), or -1 on timeout or end of output.
int waitForAny(EngineSession& session, const std::vector<std::string>& texts);
// Reads what the engine writes for ms milliseconds, writing nothing.
void readFor(EngineSession& session, int ms);
// The output after the consumed part (nothing is consumed).
std::string unconsumed(const EngineSession& session);
void signalEngine(EngineSession& session, int signalNumber);
// Closes the engine's input (unless it is to be left open, when the engine
// must end by itself), reads to the end and collects its exit status; kills
// it at the deadline.
TranscriptResult finishEngine(EngineSession& session, bool closeInput = true);

// The whole exchange at once: every line of input, then end of input.
TranscriptResult runTranscript(const std::string& input, const EngineOptions& options = {});

// The start-up text up to the first prompt, as the engine prints it.
extern const char* const kBanner;
// The exit report when nothing is left allocated.
extern const char* const kAllocationReport;

// The output with each position key "(lo,hi)" of a diagram replaced by
// "(KEY)": keys are drawn from the clock.
std::string maskKeys(const std::string& text);
// The part of text after the last occurrence of marker (all of it if none).
std::string afterLast(const std::string& text, const std::string& marker);

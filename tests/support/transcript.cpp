/*
 * Runs the engine as a child process over two pipes and collects all it prints in one growing
 * string. Sending and reading both go through pumpOnce, which polls the two pipes together and
 * enforces one deadline for the whole session. The waiting functions search from session.consumed
 * onward, so text matched once is not matched again. A session opened by startEngine has to be
 * closed by finishEngine, which reaps the child, closes the descriptors and deletes the directory.
 */
#include "tests/support/transcript.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#ifndef MORVANE_BINARY
#error "MORVANE_BINARY must name the engine built for the tests"
#endif

const char* const kBanner =
    "\nMorVane chess engine v1.35wb NC\n"
    "------------------------------\n"
    "Chess program by R.Halvorn, 24 january 1995\n"
    "xboard and Winboard protocol support [25-09-10]\n"
    "\n--------\n"
    "\nThis version of MorVane is Winboard only!.\n"
    "\nIt must be loaded into a Winboard compatible\n"
    "\nchess gui interface.\n\n"
    "Type 'quit' to terminate\n\n"
    "\n> ";

const char* const kAllocationReport = "Allocated move lists: 0\nAllocated path moves: 0\n";

namespace {

long long nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// One round of the pump: waits up to waitMs for output (and for room to
// write, when there is something to write); returns false at the deadline.
bool pumpOnce(EngineSession& s, const std::string& text, size_t& written, int waitMs) {
  const long long left = s.deadlineMs - nowMs();
  if (left <= 0) {
    s.timedOut = true;
    return false;
  }
  pollfd fds[2];
  int n = 0;
  int outIndex = -1, inIndex = -1;
  if (!s.ended) {
    fds[n] = {s.fromEngine, POLLIN, 0};
    outIndex = n++;
  }
  if (written < text.size() && s.toEngine >= 0) {
    fds[n] = {s.toEngine, POLLOUT, 0};
    inIndex = n++;
  }
  // The output has ended and nothing is left to write. This returns true without waiting, so a
  // caller's loop has to test s.ended itself or it would spin until the deadline.
  if (n == 0) return true;
  // The wait is capped by the time left: with 30 ms to go and waitMs 100, poll returns within
  // about 30 ms and the next round reports the deadline.
  int r = poll(fds, n, static_cast<int>(left < waitMs ? left : waitMs));
  if (r < 0 && errno != EINTR) return false;
  if (r <= 0) return true;
  // A hang-up leads to a read as well, because the pipe may still hold the engine's last output;
  // the end is recorded only when read returns 0 or fails for a reason other than an interruption.
  if (outIndex >= 0 && (fds[outIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buffer[65536];
    ssize_t got = read(s.fromEngine, buffer, sizeof buffer);
    if (got > 0)
      s.output.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR)
      s.ended = true;
  }
  if (inIndex >= 0 && (fds[inIndex].revents & (POLLOUT | POLLERR | POLLHUP))) {
    // A write may take only part of the text. The count in written lets the next round continue
    // from there, and EAGAIN leaves it unchanged for another try.
    ssize_t put = write(s.toEngine, text.data() + written, text.size() - written);
    if (put > 0)
      written += static_cast<size_t>(put);
    else if (put < 0 && errno != EINTR && errno != EAGAIN)
      written = text.size();  // the engine stopped reading: drop the rest
  }
  return true;
}

}  // namespace

bool startEngine(EngineSession& s, const EngineOptions& options) {
  char pattern[] = "/tmp/morvane-transcript-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    ADD_FAILURE() << "no temporary directory";
    return false;
  }
  s.directory = pattern;
  if (options.withSettings) {
    std::ofstream file(s.directory + "/morvane.ini", std::ios::binary);
    file << options.settings;
  }
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    ADD_FAILURE() << "no pipes";
    return false;
  }
  // A write to an engine that has ended must fail, not kill the test.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args = {MORVANE_BINARY};
  for (const std::string& a : options.arguments) args.push_back(a);
  // argv holds pointers into the strings of args, so args must be complete before this loop and
  // must not change until execv.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return false;
  }
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    // The child drops the original descriptors once they are duplicated. If it kept in[1], it
    // would hold its own input open and never see end of input.
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    // The directory changes before execv, so a relative program path would be looked up from the
    // temporary directory. Exit status 126 means chdir failed and 127 that the program could not
    // be run.
    if (chdir(s.directory.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent must give up its copy of out[1]; while any write end stays open, read cannot report
  // the end of the engine's output.
  close(in[0]);
  close(out[1]);
  s.pid = pid;
  s.toEngine = in[1];
  s.fromEngine = out[0];
  // Without O_NONBLOCK, a text larger than the room in the pipe would block write while the
  // engine's output goes unread, and both sides could wait for each other.
  fcntl(s.toEngine, F_SETFL, fcntl(s.toEngine, F_GETFL) | O_NONBLOCK);
  s.deadlineMs = nowMs() + options.timeoutMs;
  return true;
}

void sendText(EngineSession& s, const std::string& text) {
  size_t written = 0;
  while (written < text.size() && !s.timedOut) {
    if (!pumpOnce(s, text, written, 100)) break;
    // An engine that has closed its output gets no more input; the unsent rest is dropped without
    // a failure here.
    if (s.ended) break;
  }
}

void readFor(EngineSession& s, int ms) {
  const std::string none;
  size_t written = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end && !s.ended && !s.timedOut)
    if (!pumpOnce(s, none, written, 20)) break;
}

bool waitFor(EngineSession& s, const std::string& text) {
  const std::string none;
  size_t written = 0;
  for (;;) {
    // The search comes before any reading, so text already buffered is found at once, even after
    // the engine has ended. Starting from consumed each round also finds a text that arrived split
    // over two reads.
    size_t at = s.output.find(text, s.consumed);
    if (at != std::string::npos) {
      s.consumed = at + text.size();
      return true;
    }
    if (s.ended || s.timedOut) return false;
    if (!pumpOnce(s, none, written, 100)) return false;
  }
}

int waitForAny(EngineSession& s, const std::vector<std::string>& texts) {
  const std::string none;
  size_t written = 0;
  for (;;) {
    int best = -1;
    size_t bestAt = std::string::npos;
    for (size_t i = 0; i < texts.size(); ++i) {
      size_t at = s.output.find(texts[i], s.consumed);
      // npos is the largest size_t, so an absent text cannot win. The strict comparison lets the
      // earlier entry win a tie: if "ab" and "abc" both match at position 10, the one listed first
      // is returned.
      if (at < bestAt) {
        bestAt = at;
        best = static_cast<int>(i);
      }
    }
    if (best >= 0) {
      s.consumed = bestAt + texts[best].size();
      return best;
    }
    if (s.ended || s.timedOut) return -1;
    if (!pumpOnce(s, none, written, 100)) return -1;
  }
}

std::string unconsumed(const EngineSession& s) { return s.output.substr(s.consumed); }

void signalEngine(EngineSession& s, int signalNumber) {
  if (s.pid > 0) kill(s.pid, signalNumber);
}

TranscriptResult finishEngine(EngineSession& s, bool closeInput) {
  TranscriptResult result;
  // A session that was not started, or is already finished, yields the default result with exit
  // status -1.
  if (s.pid <= 0) return result;
  if (closeInput && s.toEngine >= 0) {
    close(s.toEngine);
    s.toEngine = -1;
  }
  const std::string none;
  size_t written = 0;
  while (!s.ended && pumpOnce(s, none, written, 100)) {
  }
  int status = 0;
  for (;;) {
    // The engine can close its output and still keep running, so its exit is polled rather than
    // awaited; a blocking waitpid would ignore the deadline.
    pid_t r = waitpid(s.pid, &status, WNOHANG);
    if (r == s.pid) break;
    if (nowMs() >= s.deadlineMs) {
      s.timedOut = true;
      kill(s.pid, SIGKILL);
      waitpid(s.pid, &status, 0);
      break;
    }
    usleep(2000);
  }
  // After a kill at the deadline the exit status stays -1 and signal normally holds SIGKILL.
  if (WIFEXITED(status) && !s.timedOut) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (s.toEngine >= 0) close(s.toEngine);
  close(s.fromEngine);
  s.toEngine = s.fromEngine = -1;
  s.pid = -1;
  result.output = s.output;
  result.timedOut = s.timedOut;
  std::error_code ignored;
  std::filesystem::remove_all(s.directory, ignored);
  return result;
}

TranscriptResult runTranscript(const std::string& input, const EngineOptions& options) {
  EngineSession session;
  if (!startEngine(session, options)) return {};
  sendText(session, input);
  return finishEngine(session);
}

std::string maskKeys(const std::string& text) {
  // Matches pairs in lowercase hexadecimal, so "(1a2b,ff03)" becomes "(KEY)".
  static const std::regex key("\\([0-9a-f]+,[0-9a-f]+\\)");
  return std::regex_replace(text, key, "(KEY)");
}

std::string afterLast(const std::string& text, const std::string& marker) {
  // With text "a> b> c" and marker "> " the result is "c".
  size_t at = text.rfind(marker);
  return at == std::string::npos ? text : text.substr(at + marker.size());
}

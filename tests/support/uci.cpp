/*
 * Drives the built engine through a UCI session and judges what it prints. A session goes from
 * startUci through any number of uciSearch or awaitBestmove calls to finishUci, and each step
 * picks up at the session's consumed mark, so reading out of order would mix one search's lines
 * into another's. Line checks return a fault text, empty for a good line, which lets a test print
 * the reason. Legal moves are replayed on this process's own board, apart from the engine's
 * process. Time allowances are stretched by a speed search run once for each argument list.
 */
#include "tests/support/uci.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "board/makemove.h"
#include "tests/support/engine.h"

const char* const kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The monotonic clock does not jump when the system time is set, but its start is arbitrary, so
// only differences between two readings mean something.
long long monotonicMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waiting for "uciok" also consumes the banner and the option lines, so the first search's lines
// begin after the handshake.
bool startUci(EngineSession& session, const EngineOptions& options) {
  if (!startEngine(session, options)) return false;
  sendText(session, "uci\n");
  return waitFor(session, "uciok\n");
}

// A line end closes a line and does not open another: "a\n\nb\n" gives "a", "" and "b". A last
// piece without a line end is kept as a line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string shownLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l.substr(0, 300) + "\n";
  return text;
}

UciSearch awaitBestmove(EngineSession& session, long long startMs) {
  UciSearch search;
  // Taken before the waits, because they move the consumed mark.
  const size_t from = session.consumed;
  // The second wait makes sure the whole line has arrived: stopping at "bestmove " could leave the
  // move text half read.
  search.done = waitFor(session, "bestmove ") && waitFor(session, "\n");
  search.ms = monotonicMs() - startMs;
  // Without a bestmove, everything read so far is kept, so that a failure message can show it.
  const size_t to = search.done ? session.consumed : session.output.size();
  search.lines = splitLines(session.output.substr(from, to - from));
  if (search.done && !search.lines.empty()) {
    std::istringstream last(search.lines.back());
    std::string word;
    last >> word >> search.bestmove;
  }
  return search;
}

UciSearch uciSearch(EngineSession& session, const std::string& commands) {
  // The clock starts before the write, so time spent sending counts. Output that arrives during
  // the write stays unconsumed and still lands in the search's lines.
  const long long start = monotonicMs();
  sendText(session, commands);
  return awaitBestmove(session, start);
}

namespace {

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool isInteger(const std::string& text, bool allowSign) {
  size_t i = 0;
  if (allowSign && !text.empty() && text[0] == '-') i = 1;
  // Refuses both the empty text and a lone "-", which would otherwise pass for want of a wrong
  // digit.
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

bool isSquare(const std::string& t, size_t at) {
  return t[at] >= 'a' && t[at] <= 'h' && t[at + 1] >= '1' && t[at + 1] <= '8';
}

// Checks the shape only, not legality. "0000" fails here, as '0' is no file letter, so a bestmove
// line has to allow it separately.
bool isMoveText(const std::string& t) {
  if (t.size() == 4) return isSquare(t, 0) && isSquare(t, 2);
  if (t.size() == 5) return isSquare(t, 0) && isSquare(t, 2) && std::string("qrbn").find(t[4]) != std::string::npos;
  return false;
}

// For "info depth 6 score cp 34 nodes 1200 pv e2e4" this gives depth 6, value 34 and nodes 1200.
// Fields the line lacks keep their defaults.
UciScore scoreOf(const std::string& line) {
  UciScore s;
  const std::vector<std::string> w = wordsOf(line);
  for (size_t i = 1; i + 1 < w.size(); ++i) {
    // Only moves follow "pv", so no field is looked for beyond it.
    if (w[i] == "pv") break;
    if (w[i] == "depth") s.depth = std::atoi(w[i + 1].c_str());
    if (w[i] == "nodes") s.nodes = std::strtoull(w[i + 1].c_str(), nullptr, 10);
    if (w[i] == "score" && i + 2 < w.size()) {
      s.found = true;
      s.mate = w[i + 1] == "mate";
      s.value = std::atoi(w[i + 2].c_str());
    }
  }
  s.line = line;
  return s;
}

std::string optionFault(const std::vector<std::string>& w) {
  // The name starts at word 2 and may have several words; it ends at the first "type". Stopping at
  // 2 at once means that the name is empty.
  size_t type = 2;
  while (type < w.size() && w[type] != "type") ++type;
  if (type == 2 || type + 1 >= w.size()) return "an option without a name or a type";
  const std::string& kind = w[type + 1];
  const std::vector<std::string> rest(w.begin() + static_cast<long>(type) + 2, w.end());
  if (kind == "button") return rest.empty() ? "" : "a button with values";
  if (kind == "check")
    return rest.size() == 2 && rest[0] == "default" && (rest[1] == "true" || rest[1] == "false") ? ""
                                                                                                   : "a bad check option";
  if (kind == "spin") {
    // The count is tested first, which keeps the indices in range. "default 16 min 1 max 64" is
    // the six-word form wanted.
    if (rest.size() != 6 || rest[0] != "default" || rest[2] != "min" || rest[4] != "max" ||
        !isInteger(rest[1], true) || !isInteger(rest[3], true) || !isInteger(rest[5], true))
      return "a bad spin option";
    const long long d = std::atoll(rest[1].c_str()), lo = std::atoll(rest[3].c_str()),
                    hi = std::atoll(rest[5].c_str());
    return lo <= d && d <= hi ? "" : "a spin default outside its range";
  }
  if (kind == "combo") {
    if (rest.size() < 4 || rest[0] != "default") return "a bad combo option";
    bool listed = false;
    // Steps over "var X" pairs, so each value must be a single word. The default has to turn up
    // among them.
    for (size_t i = 2; i < rest.size(); i += 2) {
      if (rest[i] != "var" || i + 1 >= rest.size()) return "a bad combo option";
      listed = listed || rest[i + 1] == rest[1];
    }
    return listed ? "" : "a combo default that is not one of its values";
  }
  if (kind == "string") return !rest.empty() && rest[0] == "default" ? "" : "a bad string option";
  return "an option of an unknown type";
}

std::string infoFault(const std::vector<std::string>& w) {
  if (w.size() < 2) return "an empty info line";
  if (w[1] == "string") return w.size() > 2 ? "" : "an empty info string";
  // There is no step in the loop header: each branch moves i past its own words, while "pv" takes
  // the rest of the line.
  for (size_t i = 1; i < w.size();) {
    const std::string& key = w[i];
    if (key == "pv") {
      if (i + 1 == w.size()) return "a pv without moves";
      for (size_t j = i + 1; j < w.size(); ++j)
        if (!isMoveText(w[j])) return "a pv move that is no move: " + w[j];
      return "";
    }
    if (key == "score") {
      if (i + 2 >= w.size() || (w[i + 1] != "cp" && w[i + 1] != "mate") || !isInteger(w[i + 2], true))
        return "a bad score";
      i += 3;
      // The bound word is optional: "score cp -12 lowerbound" takes four words, "score cp -12"
      // three.
      if (i < w.size() && (w[i] == "lowerbound" || w[i] == "upperbound")) ++i;
      continue;
    }
    if (key == "currmove") {
      if (i + 1 >= w.size() || !isMoveText(w[i + 1])) return "a bad currmove";
      i += 2;
      continue;
    }
    static const char* const kNumbers[] = {"depth", "seldepth", "time", "nodes", "nps", "multipv",
                                           "hashfull", "tbhits", "cpuload", "currmovenumber"};
    bool known = false;
    for (const char* k : kNumbers) known = known || key == k;
    if (!known) return "an unknown info field: " + key;
    if (i + 1 >= w.size() || !isInteger(w[i + 1], false)) return "a bad number after " + key;
    i += 2;
  }
  return "";
}

}  // namespace

UciScore lastScore(const UciSearch& search) {
  // Searches from the end, so the first match is the latest. With no match the result has found
  // false.
  for (auto it = search.lines.rbegin(); it != search.lines.rend(); ++it)
    if (it->rfind("info ", 0) == 0 && it->find(" score ") != std::string::npos) return scoreOf(*it);
  return {};
}

// Lines such as "info depth 7 currmove e2e4" carry no node count and are passed over.
UciScore lastIteration(const UciSearch& search) {
  for (auto it = search.lines.rbegin(); it != search.lines.rend(); ++it)
    if (it->rfind("info depth ", 0) == 0 && it->find(" nodes ") != std::string::npos) return scoreOf(*it);
  return {};
}

std::vector<std::string> infoStrings(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind("info string ", 0) == 0) out.push_back(l);
  return out;
}

std::string uciLineFault(const std::string& line) {
  const std::vector<std::string> w = wordsOf(line);
  if (w.empty()) return "an empty line";
  // Rejoining the words with single spaces exposes doubled, leading or trailing blanks and tabs.
  // The free text of an info string is exempt.
  std::string joined;
  for (const std::string& word : w) joined += (joined.empty() ? "" : " ") + word;
  if (joined != line && line.rfind("info string ", 0) != 0) return "blanks other than single spaces";
  const std::string& head = w[0];
  if (head == "uciok" || head == "readyok") return w.size() == 1 ? "" : "words after " + head;
  if (head == "id") return w.size() >= 3 && (w[1] == "name" || w[1] == "author") ? "" : "a bad id line";
  if (head == "option") return w.size() >= 2 && w[1] == "name" ? optionFault(w) : "a bad option line";
  if (head == "bestmove") {
    const bool move = w.size() >= 2 && (w[1] == "0000" || isMoveText(w[1]));
    // Either the move alone or the move with "ponder" and a second one; three words are a fault.
    const bool ponder = w.size() == 2 || (w.size() == 4 && w[2] == "ponder" && isMoveText(w[3]));
    return move && ponder ? "" : "a bad bestmove line";
  }
  if (head == "info") return infoFault(w);
  return "not a UCI line";
}

TranscriptResult finishUci(EngineSession& session, const std::string& what) {
  sendText(session, "quit\n");
  TranscriptResult r = finishEngine(session);
  // These checks do not stop the function, so one bad session reports all its faults and the
  // result is still returned.
  EXPECT_FALSE(r.timedOut) << what;
  EXPECT_EQ(r.signal, 0) << what;
  EXPECT_EQ(r.exitStatus, 0) << what;
  // The banner's prompt "> " has no line end; the UCI front end ends it.
  const std::string start = std::string(kBanner) + "\n";
  EXPECT_EQ(r.output.substr(0, start.size()), start) << what;
  // substr throws when its start lies past the end, so output shorter than the banner must not get
  // here.
  if (r.output.size() >= start.size()) {
    const std::string rest = r.output.substr(start.size());
    EXPECT_TRUE(rest.empty() || rest.back() == '\n') << what << ": the last line is unfinished";
    for (const std::string& line : splitLines(rest)) {
      const std::string fault = uciLineFault(line);
      EXPECT_EQ(fault, "") << what << ": \"" << line.substr(0, 200) << "\"";
    }
  }
  return r;
}

// Works on the process's global position and leaves it changed, so a caller's own set-up is lost.
// An empty result with an empty failure text means mate or stalemate, not a bad move.
std::vector<std::string> legalMovesAfter(const std::string& fen, const std::string& moves, std::string* failure) {
  if (!setUpFen(fen.c_str())) {
    if (failure) *failure = "the FEN " + fen;
    return {};
  }
  std::istringstream in(moves);
  for (std::string text; in >> text;) {
    bool played = false;
    for (const Move& m : legalMoves()) {
      if (coordinate(m) == text) {
        makeMove(m);
        played = true;
        // The rest of the list belongs to the position before the move, so the search for this
        // text ends here.
        break;
      }
    }
    if (!played) {
      if (failure) *failure = text;
      return {};
    }
  }
  // Clears what an earlier call may have left in the caller's string.
  if (failure) failure->clear();
  std::vector<std::string> out;
  for (const Move& m : legalMoves()) out.push_back(coordinate(m));
  return out;
}

bool listHas(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

namespace {

// The node-limited search that measures the speed, and the time it takes in
// a Release build on a quiet development machine (one thread: 30 ms; a node
// limit counts the first thread's nodes).
constexpr const char* kSpeedSearch = "position startpos moves e2e4 e7e5 g1f3 b8c6\ngo nodes 100000\n";
constexpr double kQuietMs = 30;

double measuredSlowness(const std::vector<std::string>& arguments) {
  EngineSession s;
  EngineOptions options;
  options.arguments = arguments;
  options.timeoutMs = 300000;
  // A session that cannot be measured counts as slowness 1, which leaves allowances unscaled.
  if (!startUci(s, options)) return 1;
  // Waits until the engine answers that it is ready, so that start-up work is not timed as search.
  sendText(s, "isready\n");
  if (!waitFor(s, "readyok\n")) return 1;
  const UciSearch r = uciSearch(s, kSpeedSearch);
  sendText(s, "quit\n");
  finishEngine(s);
  if (!r.done) {
    ADD_FAILURE() << "the speed search gave no bestmove";
    return 1;
  }
  std::string shown;
  for (const std::string& a : arguments) shown += " " + a;
  printf("speed search%s: %lld ms (%.0f on a quiet machine)\n", shown.c_str(), r.ms, kQuietMs);
  // A faster machine never shortens an allowance. A search of 90 ms gives 90 / 30 = 3, turning 200
  // ms into 600.
  return std::max(1.0, static_cast<double>(r.ms) / kQuietMs);
}

}  // namespace

long long scaledMs(long long ms, const std::vector<std::string>& arguments) {
  // Kept for the life of the process. The lists are compared element by element, so the same
  // options in another order are measured anew.
  static std::vector<std::pair<std::vector<std::string>, double>> known;
  for (const auto& k : known)
    if (k.first == arguments) return static_cast<long long>(ms * k.second);
  const double slowness = measuredSlowness(arguments);
  known.push_back({arguments, slowness});
  return static_cast<long long>(ms * slowness);
}

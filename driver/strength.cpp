#include "driver/strength.h"

#include <cmath>
#include <cstdint>

#include "platform/platform.h"
#include "search/clockwatch.h"
#include "search/searchstate.h"

int limitElo = 0;
int uciLimitStrength = 0;
int uciElo = kDefaultLimitElo;
int uciSkill = kFullSkill;

namespace {

// The levels as measured (tools/calibrate-strength.sh). Up to 1400 a
// level's search ends with an iteration (a node limit would cut one short
// and leave the first line's move alone, unscored); between two rows of
// plies a move's search goes a ply deeper with the fraction's chance, so
// that the levels between them play between them. There the node limit only
// keeps the reply quick where the plies would take long (many captures, many
// lines); from 1600 it bounds the search as the clock bounds full strength,
// which goes deep in an endgame where a fixed number of plies would not.
struct LevelRow {
  int elo;
  StrengthLevel level;
};
constexpr LevelRow kLevelRows[] = {
    {kWeakestElo, {30000, 10, 12, 850}},
    {800, {50000, 10, 4, 330}},
    {1000, {80000, 15, 4, 200}},
    {1200, {120000, 35, 4, 90}},
    {1400, {200000, 40, 3, 60}},
    {1600, {350000, 90, 2, 15}},
    {kFullStrengthElo, {1000000, 960, 2, 0}},
};
constexpr int kLevelRowCount = sizeof kLevelRows / sizeof kLevelRows[0];

// A mate score: from here up the line is played whatever the margin.
constexpr int kMateScore = 9900;

uint64_t randomState = 0;

uint64_t nextRandom(uint64_t& state) {
  // xorshift64*: plenty for a choice among a few lines.
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * 0x2545F4914F6CDD1DULL;
}

// The front end's classifier while a level's search runs, and whether it
// named a line that stops the search (then the move is not held back).
InputClassifier frontEndClassifier = nullptr;
bool stopLineSeen = false;

ThinkingInput noteStopLine(const char* line) {
  const ThinkingInput verdict = frontEndClassifier(line);
  if (verdict == inputMoveNow || verdict == inputEndsTurn) stopLineSeen = true;
  return verdict;
}

}  // namespace

void resetStrength() {
  limitElo = 0;
  uciLimitStrength = 0;
  uciElo = kDefaultLimitElo;
  uciSkill = kFullSkill;
}

int uciLevel() {
  if (uciLimitStrength) return uciElo;
  if (uciSkill >= kFullSkill) return 0;
  return kWeakestElo + uciSkill * (kFullStrengthElo - kWeakestElo) / kFullSkill;
}

int clampedLevel(int elo) {
  if (elo == 0) return 0;
  if (elo < kWeakestElo) return kWeakestElo;
  return elo > kFullStrengthElo ? kFullStrengthElo : elo;
}

bool strengthLimited() { return limitElo != 0 && clampedLevel(limitElo) < kFullStrengthElo; }

StrengthLevel levelFor(int elo) {
  elo = clampedLevel(elo);
  if (elo <= kLevelRows[0].elo) return kLevelRows[0].level;
  int i = 1;
  while (i < kLevelRowCount - 1 && kLevelRows[i].elo < elo) ++i;
  const LevelRow& a = kLevelRows[i - 1];
  const LevelRow& b = kLevelRows[i];
  const double t = static_cast<double>(elo - a.elo) / (b.elo - a.elo);
  StrengthLevel level{};
  const double ratio = static_cast<double>(b.level.nodes) / static_cast<double>(a.level.nodes);
  const double nodes = static_cast<double>(a.level.nodes) * std::exp(t * std::log(ratio));
  level.nodes = static_cast<uint64_t>(nodes + 0.5);
  level.depthTenths = a.level.depthTenths + static_cast<int>(t * (b.level.depthTenths - a.level.depthTenths) + 0.5);
  level.lines = t < 0.5 ? a.level.lines : b.level.lines;
  level.marginCp = a.level.marginCp + static_cast<int>(t * (b.level.marginCp - a.level.marginCp) + 0.5);
  return level;
}

bool levelApplies(const SearchLimits& limits) { return strengthLimited() && (!limits.infinite || limits.ponder); }

void limitSearchForLevel(SearchLimits& limits) {
  if (!strengthLimited()) return;
  const StrengthLevel level = levelFor(limitElo);
  if (limits.nodes == 0 || limits.nodes > level.nodes) limits.nodes = level.nodes;
  const int extra = static_cast<int>(nextRandom(levelRandom()) % 10) < level.depthTenths % 10;
  const int depth = level.depthTenths / 10 + extra;
  if (limits.iterationLimit > depth) limits.iterationLimit = depth;
  if (limits.lines < level.lines) limits.lines = level.lines;
}

uint64_t& levelRandom() {
  if (randomState == 0) {
    // Seeded once per process from the clock; never 0, xorshift's fixed point.
    randomState = static_cast<uint64_t>(clockMilliseconds()) * 0x9E3779B97F4A7C15ULL ^ 0xD1B54A32D192ED03ULL;
    if (randomState == 0) randomState = 1;
  }
  return randomState;
}

int chooseLine(const SearchResult& result, int marginCp, uint64_t& random) {
  const int count = result.lineCount < result.rootCount ? result.lineCount : result.rootCount;
  if (count <= 1 || result.root[0].score >= kMateScore || marginCp <= 0) return 0;
  int chosen = 0;
  int64_t bestValue = INT64_MIN;
  for (int k = 0; k < count; ++k) {
    const RootMoveResult& line = result.root[k];
    if (!line.scored) break;
    const int64_t draw = static_cast<int64_t>(nextRandom(random) % static_cast<uint64_t>(marginCp + 1));
    const int64_t value = line.score + draw;
    if (value > bestValue) bestValue = value, chosen = k;
  }
  return chosen;
}

void startLevelSearch(SearchLimits& limits) {
  if (!levelApplies(limits)) return;
  limitSearchForLevel(limits);
  stopLineSeen = false;
  if (inputClassifier != noteStopLine) {
    frontEndClassifier = inputClassifier;
    if (frontEndClassifier != nullptr) inputClassifier = noteStopLine;
  }
}

void playChosenLine(SearchResult& result) {
  const int k = chooseLine(result, levelFor(limitElo).marginCp, levelRandom());
  if (k == 0 || result.move.from == 0) return;
  const RootMoveResult& line = result.root[k];
  result.move = line.move;
  result.score = line.score;
  result.ponder = line.lineLength >= 2 ? line.line[1] : Move{};
}

int64_t thinkingTargetMs(const SearchLimits& limits) {
  int64_t target = limits.budgetMs / 2;
  if (target > kLongestThinkMs) target = kLongestThinkMs;
  if (limits.hardLimitMs < kNoTimeLimit && target > limits.hardLimitMs / 2) target = limits.hardLimitMs / 2;
  return target < 0 ? 0 : target;
}

void finishLevelSearch(const SearchLimits& limits, int64_t startedMs, SearchResult& result) {
  if (!levelApplies(limits)) return;
  if (inputClassifier == noteStopLine) inputClassifier = frontEndClassifier;
  if (result.noLegalMove || search.turnAbandoned) return;
  playChosenLine(result);
  if (stopLineSeen || limits.ponder || inputClassifier == nullptr) return;
  const int64_t until = startedMs + thinkingTargetMs(limits);
  for (int64_t now = clockMilliseconds(); now < until; now = clockMilliseconds()) {
    const ThinkingInput input = thinkingInput(inputClassifier);
    if (input == inputEndsTurn) {
      search.turnAbandoned = 1;
      result.abandoned = true;
      return;
    }
    if (input == inputMoveNow) return;
    waitForInput(until - now);
  }
}

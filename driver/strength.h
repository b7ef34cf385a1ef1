// Playing below full strength, for a player who wants an opponent near
// their own level (UCI_LimitStrength and UCI_Elo, the settings key
// limit_elo). A level plays like a weaker player, not a random one: its
// search is smaller (fewer nodes, fewer plies) and it looks at a few best
// root lines, choosing among them with a random margin that widens as the
// level drops. The search itself is untouched; the choice is made here,
// after it. Then it waits, watching the input, so that its moves do not
// come back instantly.
#pragma once
#include <cstdint>

#include "search/limits.h"

// The Elo scale is Debian stockfish's own UCI_Elo at 10 s + 0.1 s (see the
// README's table). From kFullStrengthElo up a level is full strength.
constexpr int kWeakestElo = 600;
constexpr int kFullStrengthElo = 1750;
constexpr int kDefaultLimitElo = 1350;

// The level in play: 0 for full strength, else kWeakestElo up to
// kFullStrengthElo (the key limit_elo; UCI's two options write it).
extern int limitElo;
// UCI's options, kept apart so that any may come first: UCI_LimitStrength
// with UCI_Elo, or else Skill Level (0 .. kFullSkill, evenly over the levels
// from kWeakestElo; kFullSkill is full strength).
constexpr int kFullSkill = 20;
extern int uciLimitStrength;
extern int uciElo;
extern int uciSkill;
// The level they ask for, as limit_elo takes it.
int uciLevel();
// Full strength and UCI's defaults, as a fresh process has them.
void resetStrength();

// What a level does: the search's node limit and plies (in tenths: 25 is 2
// plies, or 3 with half the moves), the lines it scores and the widest
// margin, in centipawns, by which the line played may fall short of the best.
struct StrengthLevel {
  uint64_t nodes;
  int depthTenths;
  int lines;
  int marginCp;
};

// 0 stays 0 (full strength); anything else is brought into the levels' range.
int clampedLevel(int elo);
bool strengthLimited();  // a level below full strength is set
StrengthLevel levelFor(int elo);

// The level's limits on a search of the engine's move (UCI's go and its
// ponderhit, xboard's turn): never more nodes, plies or fewer lines than a
// front end's own limits ask for. Nothing changes at full strength.
void limitSearchForLevel(SearchLimits& limits);

// The line to play among the result's scored lines: the one whose score
// plus a draw uniform in [0, marginCp] is the highest. A mate found is
// always played. Always below lineCount (0 when there is no line).
int chooseLine(const SearchResult& result, int marginCp, uint64_t& random);
// The process's random state, seeded from the clock at its first use.
uint64_t& levelRandom();

// The engine's move at the level, around its search: startLevelSearch
// limits the search and notes a move-now line the search reads;
// finishLevelSearch plays the chosen line and waits, watching the input
// through the front end's classifier, until thinkingTargetMs after
// startedMs (not after a move-now line, nor after a ponder search, whose
// move waits for the GUI). A move-now line ends the wait at once; a line
// that ends the turn too, and the turn is then abandoned, as in the search.
// Both do nothing when levelApplies is false.
bool levelApplies(const SearchLimits& limits);  // limited, and a move's search (not analysis)
void startLevelSearch(SearchLimits& limits);
void finishLevelSearch(const SearchLimits& limits, int64_t startedMs, SearchResult& result);
// How long a level thinks in all: half the move's budget, at most
// kLongestThinkMs, never past the hard limit.
constexpr int64_t kLongestThinkMs = 1500;
int64_t thinkingTargetMs(const SearchLimits& limits);

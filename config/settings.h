// The values the engine's options set: the settings file morvane.ini, the
// command line and the front ends' options.
#pragma once
#include <cstdint>

// What the settings file, the command line and the options set, with the
// values a fresh process starts from: resetting is settings = Settings{}.
struct Settings {
  // Piece values by kind 0 pawn .. 5 king.
  int middlegameValue[6] = {80, 300, 310, 500, 900, 3200};
  int endgameValue[6] = {80, 300, 310, 500, 900, 3200};
  int castleBonus = 80;
  // Times a setting has set castleBonus: make's raise of the bonus (board/makemove)
  // lasts until the next.
  uint32_t castleBonusSets = 0;
  int timeAdjust = 76;          // 76 at process start, 0 after every load
  int useResign = 0;            // switches: a load only ever turns them on
  int useDrawOffer = 0;
  int useInsufDraw = 0;
  int useThreeFoldRep = 0;
  int useFiftyMoveRule = 0;
  int useNew = 0;               // keep-method choices
  int useBig1 = 1;
  int useBigAll = 0;
  int useDeep = 0;
  int useOld = 0;
  int showHashStats = 0;
  int lastUseResignValue = 0;   // the last value read for use_resign
  int concedeScore = 900;       // resign below -concedeScore (resign_score)
  int resignCount = 3;          // after this many such scores in a row
  int bookThinkerMode = 0;      // "white" and "black" name the engine's own side
  // The move line and the thinking lines in the protocol's coordinate form
  // (e2e4, e1g1, e7e8q), for GUIs that read no other.
  int useCoordinates = 0;
  // The threads of a search, the main one included (use_threads, UCI Threads,
  // xboard cores, the command line): 1 .. kMaxThreads, 1 the search on its own.
  int useThreads = 1;
  // The lines each search finds and reports, best first (UCI MultiPV).
  int analysisLines = 1;
  // Written by the front end: the load and the keys echo what they set (the
  // xboard console's lines); off where the protocol has no room for them.
  uint8_t settingsEcho = 1;

  // The transposition table's size, 2^requestedTtBits entries (0: the default):
  // set by the settings file and the command line, which also switch the
  // "memory" command off, and by that command.
  int requestedTtBits = 0;
  uint8_t memoryCommandEnabled = 1;

  bool operator==(const Settings&) const = default;
};
extern Settings settings;

constexpr int kMaxThreads = 256;
void setUseThreads(int n);  // clamped to 1 .. kMaxThreads

// The table sizes: "use_hashsize" and the command line's "-hash-N" name a
// row by its label N, the "memory" command by the first row whose "below"
// exceeds its megabytes. The larger label 32 selects the smaller table, as
// the GUIs expect.
struct HashSize {
  int label;
  int below;
  int bits;
};
constexpr HashSize kHashSizes[] = {{3, 5, 16},   {6, 10, 17},  {12, 18, 18}, {22, 26, 20},
                                   {32, 50, 19}, {82, 100, 22}, {164, 200, 23}};

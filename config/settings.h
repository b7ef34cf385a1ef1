// The settings file morvane.ini and the values it controls.
#pragma once
#include <cstdint>

// Piece values by kind 0 pawn .. 5 king.
extern int middlegameValue[6];
extern int endgameValue[6];
extern int castleBonus;
// Times a setting has set castleBonus: make's raise of the bonus (board/makemove)
// lasts until the next.
extern uint32_t castleBonusSets;
extern int timeAdjust;          // 76 at process start, 0 after every load
extern int useResign;           // switches: a load only ever turns them on
extern int useDrawOffer;
extern int useInsufDraw;
extern int useThreeFoldRep;
extern int useFiftyMoveRule;
extern int useNew;              // keep-method choices
extern int useBig1;
extern int useBigAll;
extern int useDeep;
extern int useOld;
extern int showHashStats;
extern int lastUseResignValue;  // the last value read for use_resign
extern int concedeScore;        // resign below -concedeScore (resign_score)
extern int resignCount;         // after this many such scores in a row
extern int bookThinkerMode;     // "white" and "black" name the engine's own side
// The move line and the thinking lines in the protocol's coordinate form
// (e2e4, e1g1, e7e8q), for GUIs that read no other.
extern int useCoordinates;
// The threads of a search, the main one included (use_threads, UCI Threads,
// xboard cores, the command line): 1 .. kMaxThreads, 1 the search on its own.
constexpr int kMaxThreads = 256;
extern int useThreads;
void setUseThreads(int n);  // clamped to 1 .. kMaxThreads
// Written by the front end: the load and the keys echo what they set (the
// xboard console's lines); off where the protocol has no room for them.
extern uint8_t settingsEcho;

// The transposition table's size, 2^requestedTtBits entries (0: the default):
// set by the settings file and the command line, which also switch the
// "memory" command off, and by that command.
extern int requestedTtBits;
extern uint8_t memoryCommandEnabled;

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

void loadSettings(const char* name);
void applySetting(const char* key, const char* text);

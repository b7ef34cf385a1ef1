// The settings file morvane.ini and the values it controls.
#pragma once
#include <cstdint>

// Piece values by kind 0 pawn .. 5 king.
extern int middlegameValue[6];
extern int endgameValue[6];
extern int castleBonus;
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

void loadSettings(const char* name);
void applySetting(const char* key, const char* text);

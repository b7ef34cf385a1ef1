#include "config/settings.h"

int middlegameValue[6] = {80, 300, 310, 500, 900, 3200};
int endgameValue[6] = {80, 300, 310, 500, 900, 3200};
int castleBonus = 80;
int timeAdjust = 76;
int useResign = 0;
int useDrawOffer = 0;
int useInsufDraw = 0;
int useThreeFoldRep = 0;
int useFiftyMoveRule = 0;
int useNew = 0;
int useBig1 = 1;
int useBigAll = 0;
int useDeep = 0;
int useOld = 0;
int showHashStats = 0;
int lastUseResignValue = 0;



#include "core/gamestate.h"

Colour engineSide = Black;
uint8_t forceMode = 0;
uint8_t analyzeMode = 0;
uint8_t postMode = 1;
uint8_t icsMode = 0;
uint8_t positionEdited = 0;
uint8_t xboardMode = 0;
uint8_t uciMode = 0;

int timeBudget = 0;

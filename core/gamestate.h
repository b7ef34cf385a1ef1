// The game flags every subsystem may read, grouped by who writes them; the
// layers below the driver only read them.
#pragma once
#include <cstdint>

#include "core/types.h"

// Written by the command loop: the side the engine plays and the modes it
// plays in. Move texts, the castling bonus and the census read the side; the
// search and its output read the modes.
extern Colour engineSide;
extern uint8_t forceMode;
extern uint8_t analyzeMode;
extern uint8_t postMode;
extern uint8_t icsMode;
extern uint8_t positionEdited;  // the game began from an "edit" set-up
extern uint8_t xboardMode;      // a GUI, not a person: the protocol's replies
// The UCI front end drives the engine: no line may go out but the
// protocol's, so the console's extra lines below the driver stay unwritten.
extern uint8_t uciMode;

// Written by the command loop and its time control: the search's budget, in
// milliseconds.
extern int timeBudget;

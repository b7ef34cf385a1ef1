// The game flags every subsystem may read, grouped by who writes them; the
// layers below the driver only read them.
#pragma once
#include <cstdint>

#include "core/types.h"

// The values a fresh process starts from: resetting is game = GameFlags{}.
struct GameFlags {
  // Written by the command loop: the side the engine plays and the modes it
  // plays in. Move texts, the castling bonus and the census read the side; the
  // search and its output read the modes.
  Colour engineSide = Black;
  uint8_t forceMode = 0;
  uint8_t analyzeMode = 0;
  uint8_t postMode = 1;
  uint8_t icsMode = 0;
  uint8_t positionEdited = 0;  // the game began from an "edit" set-up
  uint8_t xboardMode = 0;      // a GUI, not a person: the protocol's replies
  // The UCI front end drives the engine: no line may go out but the
  // protocol's, so the console's extra lines stay unwritten (the driver's
  // board hooks read it).
  uint8_t uciMode = 0;

};
extern GameFlags game;

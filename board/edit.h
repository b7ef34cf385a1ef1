// Position editing: a piece placed from its text ("Wke1", "Bd7" for a pawn).
#pragma once
#include <cstdint>

// What a text came to: placed, or refused for the part that is wrong (a
// square off the board or taken, or a colour's seventeenth piece).
enum PlaceResult : uint8_t { placePlaced, placeUnknownColour, placeUnknownPiece, placeWrongSquare };

PlaceResult placePieceText(const char* text);

// Position editing: a piece placed from its text ("Wke1", "Bd7" for a pawn).
#pragma once

void placePieceText(const char* text);

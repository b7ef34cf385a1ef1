// Position set-up from FEN, for tests and tools only; the protocol never uses it.
#pragma once

// Returns false (position undefined) when the text is not a usable FEN.
bool loadFen(const char* fen);

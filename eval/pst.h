// The rebuild of the piece-square tables before every search, for the game
// phase the census found. The tables are the board's (board/scoretables).
#pragma once

// Fills pieceSquareTable for the phase endgameFlag names, then sums the
// position's positional scores anew.
void buildEvalTables();

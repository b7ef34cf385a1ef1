// The piece-square tables: the base tables as the board looks, and the
// rebuild before every search (for the game phase). The tables the position
// reads are board/scoretables.
#pragma once

// Fills pieceSquareTable for the phase endgameFlag names, then sums the
// position's positional scores anew.
void buildEvalTables();

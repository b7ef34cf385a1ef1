/*
 * Fills the two tables that turn a piece code and a square into scores: values by code, and
 * piece-square values by kind, colour and square. The fixed 64-entry base tables are spread over
 * the board's wider square numbering, with a rank term added for pawns. GetEvalTable then hands
 * out rows, which positionalSum adds up over a piece list. Those sums are stored in pos, so after
 * a refill they keep the old values until sumPositionalScores runs. Unlike pos, the tables are
 * shared by all threads, so a fill must not overlap another thread's reads.
 */
#include "board/scoretables.h"

#include "board/report.h"
#include "config/settings.h"

int16_t pieceValue[128];
int16_t pieceSquareTable[6][2][153];

// Kept out of the header so that GetEvalTable's users need not include the hooks. With no hook
// installed the bad code passes silently, and the caller still gets nullptr.
void reportWrongEvalPiece(PieceCode code) {
  if (boardHooks.noPieceLookup) boardHooks.noPieceLookup(code, "GetEvalTable");
}

namespace {

// Base tables as the board looks from White's side: rank 8 first, files a..h.
// The same values serve both colours.
constexpr int16_t pawnBaseTable[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,  16,  16,  16,
    -10,  16, -10,   8,   6, -10,  16, -10,
    -10, -10, -10,  20,  18, -10, -10, -10,
    -10, -10, -10,  20,  18, -10, -10, -10,
    -10,  16, -10,   8,   6, -10,  16, -10,
      0,   0,   0,   0,   0,  16,  16,  16,
};

// Not symmetrical by file: c5 scores 16 but f5 only 7, so half a row cannot stand for the whole.
constexpr int16_t knightBaseTable[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
    -16, -10,  -8,  -8,  -8,  -8, -10, -16,
    -10,   0,   3,   4,   4,   3,   0, -10,
     -8,   4,  16,  16,  16,   7,   4,  -8,
     -8,   4,  16,  16,  16,   6,   4,  -8,
     -8,   2,  16,  16,  16,   5,   2,  -8,
     -8,   4,  16,  16,  16,   7,   4,  -8,
    -10,   0,   3,   4,   4,   3,   0, -10,
};

constexpr int16_t bishopBaseTable[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
     13,  10,  10,  10,  10,  10,  10,  13,
     11,  14,  12,  12,  12,  12,  14,  11,
     13,  14,  16,  16,  16,  16,  14,  13,
     12,  13,  15,  17,  17,  15,  14,  12,
     13,  14,  16,  16,  16,  16,  14,  13,
     12,  13,  15,  17,  17,  15,  14,  12,
     11,  14,  12,  12,  12,  12,  14,  11,
};

// Below the first row, each row is one base value plus 0 1 2 3 3 2 1 0 across the files.
constexpr int16_t rookBaseTable[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
     10,  11,  12,  13,  13,  12,  11,  10,
     10,  11,  12,  13,  13,  12,  11,  10,
      7,   8,   9,  10,  10,   9,   8,   7,
      0,   1,   2,   3,   3,   2,   1,   0,
      0,   1,   2,   3,   3,   2,   1,   0,
     10,  11,  12,  13,  13,  12,  11,  10,
     10,  11,  12,  13,  13,  12,  11,  10,
};

constexpr int16_t queenBaseTable[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      5,   6,   7, -16,   8,   7,   6,   5,
      5,   6,   7,   8,   8,   7,   6,   5,
      5,   6,  16,  16,  16,   7,   6,   5,
      6,   7,  16,  16,  16,   8,   7,   6,
      5,   6,  16,  16,  16,   7,   6,   5,
      6,   7,  16,  16,  16,   8,   7,   6,
      8,   8,   8,   8,   8,   8,   8,   8,
};

constexpr int16_t kingBaseTable[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,  80,   0,   0,   0,  80,   0,
    -10, -10, -10, -10, -10, -10, -10, -10,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
    -10, -10, -10, -10, -10, -10, -10, -10,
};

constexpr int16_t kingEndgameTable[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      1,   3,   5,   7,   7,   5,   3,   1,
      2,   5,   8,  11,  11,   8,   5,   2,
      4,   7,  11,  16,  16,  11,   7,   4,
      4,   7,  11,  16,  16,  11,   7,   4,
      4,   7,  11,  16,  16,  11,   7,   4,
      4,   7,  11,  16,  16,  11,   7,   4,
      2,   5,   8,  11,  11,   8,   5,   2,
};

// Endgame pawn tables: one value per rank, the same on every file (rank 1 first).
constexpr int16_t whitePawnEndgameTable[9] = {0, 80, 65, 20, 15, 10, 5, 0, 0};
// Index 0 is a filler, so a rank from 1 to 8 indexes the table directly.
constexpr int16_t blackPawnEndgameTable[9] = {0, 5, 10, 15, 20, 65, 80, 0, 0};

// Maps a8 to 0 and h1 to 63; e4 gives (8 - 4) * 8 + 4 = 36.
constexpr int baseIndex(int file, int rank) { return (8 - rank) * 8 + (file - 1); }

}  // namespace

void fillPieceValues(bool endgame) {
  // Codes that are not exactly one kind bit, with or without the colour bit, stay at 0.
  for (auto& value : pieceValue) value = 0;
  const int* values = endgame ? settings.endgameValue : settings.middlegameValue;
  static constexpr PieceCode kindBits[6] = {pawnBit, knightBit, bishopBit, rookBit, queenBit, kingBit};
  for (int kind = 0; kind < 6; ++kind) {
    // Kind 2 is the bishop in kindBits, whose order must match that of the settings' value arrays.
    int value = values[kind] + (kind == 2 ? 10 : 0);
    pieceValue[kindBits[kind]] = static_cast<int16_t>(value);
    pieceValue[kindBits[kind] | colourBit] = static_cast<int16_t>(value);
  }
}

void fillPieceSquareTables(bool endgame) {
  // The square numbering has gaps between the ranks; their entries stay 0, as the loops below
  // write only real squares.
  for (auto& kind : pieceSquareTable)
    for (auto& colour : kind)
      for (auto& entry : colour) entry = 0;
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      Square s = makeSquare(file, rank);
      int b = baseIndex(file, rank);
      for (int colour = 0; colour < 2; ++colour) {
        pieceSquareTable[1][colour][s] = knightBaseTable[b];
        pieceSquareTable[2][colour][s] = bishopBaseTable[b];
        pieceSquareTable[3][colour][s] = rookBaseTable[b];
        pieceSquareTable[4][colour][s] = queenBaseTable[b];
        // Of the officers, only the king changes its table with the phase.
        pieceSquareTable[5][colour][s] = endgame ? kingEndgameTable[b] : kingBaseTable[b];
      }
      if (!endgame) {
        // White's term 54 - 6 * rank equals 6 * (9 - rank), the mirror of Black's: 42 for White on
        // rank 2 and for Black on rank 7. A White pawn on e2 gets 6 + 42 = 48.
        pieceSquareTable[0][White][s] = static_cast<int16_t>(pawnBaseTable[b] + 54 - 6 * rank);
        pieceSquareTable[0][Black][s] = static_cast<int16_t>(pawnBaseTable[b] + 6 * rank);
      } else {
        // The endgame keeps the same rank term and replaces only the base, which no longer depends
        // on the file.
        pieceSquareTable[0][White][s] = static_cast<int16_t>(whitePawnEndgameTable[rank] + 54 - 6 * rank);
        pieceSquareTable[0][Black][s] = static_cast<int16_t>(blackPawnEndgameTable[rank] + 6 * rank);
      }
    }
  }
}

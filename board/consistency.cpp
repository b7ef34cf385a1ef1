#include "board/consistency.h"

#include <cstdio>

#include "board/castling.h"
#include "board/integrity.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/scoretables.h"

namespace {

void note(std::string& out, const char* format, long a = 0, long b = 0, long c = 0) {
  char line[160];
  snprintf(line, sizeof line, format, a, b, c);
  out += line;
  out += '\n';
}

}  // namespace

// The incremental positional score also holds what make/unmake add beyond
// the tables: the castling bonus and one point per ordinary capture. The
// expected value is therefore the table sum plus those terms for the moves
// of the record since ply 0, assuming ply 0 held the table sum (as after
// sumPositionalScores or loadFen) and the castling incentive now in force.
std::string positionProblems() {
  std::string out;
  boardProblems(&out, true);

  int positional[2] = {0, 0};
  for (int c = 0; c < 2; ++c) {
    int kings = 0;
    const int count = pos.pieceCount[c] > 16 ? 16 : pos.pieceCount[c];
    for (int i = 0; i < count; ++i) {
      const PieceEntry& e = pos.pieceList[c][i];
      if (e.piece & kingBit) ++kings;
      const int16_t* table = pieceKindIndex[e.piece] < 6 ? GetEvalTable(e.piece) : nullptr;
      if (table && e.square < 153) positional[c] += table[e.square];
    }
    if (kings != 1) note(out, "colour %ld has %ld kings", c, kings);
  }

  const int bonus = castlingIncentive();
  for (int ply = 0; ply < pos.gamePly; ++ply) {
    const Move& m = pos.gameMoves[ply];
    Colour mover = static_cast<Colour>((pos.sideToMove + pos.gamePly - ply) & 1);
    if (m.flags & flagCastleShort) positional[mover] += bonus;
    if (m.flags & flagCastleLong) positional[mover] += bonus / 2;
    if ((m.flags & flagCapture) && !(m.flags & flagEnPassant)) positional[1 - mover] -= 1;
  }
  for (int c = 0; c < 2; ++c) {
    if (pos.positionalScore[c] != static_cast<int16_t>(positional[c]))
      note(out, "positionalScore[%ld] = %ld, recomputed %ld", c, pos.positionalScore[c],
           static_cast<int16_t>(positional[c]));
  }

  const uint8_t unsound = unsoundCastlingRights();
  for (int i = 0; i < 4; ++i)
    if (unsound & (1u << i)) note(out, "castling right %ld without king and rook at home", 1L << i);
  return out;
}

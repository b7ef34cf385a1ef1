#include "board/consistency.h"

#include <cstdio>

#include "board/keytables.h"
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

bool isPieceCode(PieceCode p) {
  if (p == 0 || p >= offBoard) return false;
  PieceCode kinds = p & ~colourBit;
  return kinds != 0 && (kinds & (kinds - 1)) == 0;
}

}  // namespace

// The incremental positional score also holds what make/unmake add beyond
// the tables: the castling bonus and one point per ordinary capture. The
// expected value is therefore the table sum plus those terms for the moves
// of the record since ply 0, assuming ply 0 held the table sum (as after
// sumPositionalScores or loadFen) and the castling incentive now in force.
std::string positionProblems() {
  std::string out;

  for (int s = 0; s < 192; ++s) {
    bool field = s >= 33 && s <= 152 && fileOf(static_cast<Square>(s)) >= 1 &&
                 fileOf(static_cast<Square>(s)) <= 8;
    if (!field && board[s] != offBoard) note(out, "board[%ld] = %ld, expected offBoard", s, board[s]);
    if (field && board[s] != 0 && !isPieceCode(board[s]))
      note(out, "board[%ld] holds the invalid code %ld", s, board[s]);
  }

  int onBoard[2] = {0, 0};
  int kingsOnBoard[2] = {0, 0};
  Square kingSeen[2] = {0, 0};
  int32_t materialSum[2] = {0, 0};
  uint64_t key = 0;
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      Square s = makeSquare(file, rank);
      PieceCode p = board[s];
      if (!isPieceCode(p)) continue;
      Colour c = colourOf(p);
      ++onBoard[c];
      materialSum[c] += pieceValue[p];
      if (p & kingBit) {
        ++kingsOnBoard[c];
        kingSeen[c] = s;
      }
      key ^= hashTablesByKind[pieceKindIndex[p]][c * 153 + s];
    }
  }

  int positional[2] = {0, 0};
  for (int c = 0; c < 2; ++c) {
    if (pieceCount[c] > 16) note(out, "pieceCount[%ld] = %ld", c, pieceCount[c]);
    if (pieceCount[c] != onBoard[c])
      note(out, "pieceCount[%ld] = %ld but %ld pieces on the board", c, pieceCount[c], onBoard[c]);
    int count = pieceCount[c] > 16 ? 16 : pieceCount[c];
    for (int i = 0; i < count; ++i) {
      const PieceEntry& e = pieceList[c][i];
      if (e.square >= 192 || board[e.square] != e.piece)
        note(out, "pieceList[%ld][%ld] does not match the board at %ld", c, i, e.square);
      else if (pieceIndex[e.square] != i)
        note(out, "pieceIndex[%ld] = %ld, expected %ld", e.square, pieceIndex[e.square], i);
      if (colourOf(e.piece) != c) note(out, "pieceList[%ld][%ld] has the wrong colour", c, i);
      const int16_t* table = pieceKindIndex[e.piece] < 6 ? GetEvalTable(e.piece) : nullptr;
      if (table && e.square < 153) positional[c] += table[e.square];
    }
    if (kingsOnBoard[c] != 1) note(out, "colour %ld has %ld kings", c, kingsOnBoard[c]);
    else if (kingSquare[c] != kingSeen[c])
      note(out, "kingSquare[%ld] = %ld, king stands on %ld", c, kingSquare[c], kingSeen[c]);
    if (material[c] != materialSum[c])
      note(out, "material[%ld] = %ld, recomputed %ld", c, material[c], materialSum[c]);
  }

  const int bonus = castlingIncentive();
  for (int ply = 0; ply < gamePly; ++ply) {
    const Move& m = gameMoves[ply];
    Colour mover = static_cast<Colour>((sideToMove + gamePly - ply) & 1);
    if (m.flags & flagCastleShort) positional[mover] += bonus;
    if (m.flags & flagCastleLong) positional[mover] += bonus / 2;
    if ((m.flags & flagCapture) && !(m.flags & flagEnPassant)) positional[1 - mover] -= 1;
  }
  for (int c = 0; c < 2; ++c) {
    if (positionalScore[c] != static_cast<int16_t>(positional[c]))
      note(out, "positionalScore[%ld] = %ld, recomputed %ld", c, positionalScore[c],
           static_cast<int16_t>(positional[c]));
  }

  const uint8_t rights = castleRights[gamePly];
  struct RightSquares {
    uint8_t bit;
    PieceCode king;
    Square kingAt;
    Square rookAt;
  };
  static constexpr RightSquares kRights[4] = {
      {WS, kingBit | White, makeSquare(5, 1), makeSquare(8, 1)},
      {WL, kingBit | White, makeSquare(5, 1), makeSquare(1, 1)},
      {BS, kingBit, makeSquare(5, 8), makeSquare(8, 8)},
      {BL, kingBit, makeSquare(5, 8), makeSquare(1, 8)},
  };
  for (const auto& r : kRights) {
    if (!(rights & r.bit)) continue;
    if (board[r.kingAt] != r.king || board[r.rookAt] != ((r.king & colourBit) | rookBit))
      note(out, "castling right %ld without king and rook at home", r.bit);
  }
  if (rights & WS) key ^= castlingHashTable[White][0];
  if (rights & WL) key ^= castlingHashTable[White][1];
  if (rights & BS) key ^= castlingHashTable[Black][0];
  if (rights & BL) key ^= castlingHashTable[Black][1];
  if (epSquare[gamePly] != noEpSquare) key ^= enPassantHashTable[fileOf(epSquare[gamePly])];
  if (gamePly & 1) key ^= movedHash;
  if (hashKey[gamePly] != key) {
    char line[96];
    snprintf(line, sizeof line, "hashKey[%d] = %016llx, recomputed %016llx\n", gamePly,
             static_cast<unsigned long long>(hashKey[gamePly]), static_cast<unsigned long long>(key));
    out += line;
  }
  return out;
}

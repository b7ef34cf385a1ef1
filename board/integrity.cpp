/*
 * Recomputes what the board implies and counts where the stored position disagrees with it.
 * boardProblems walks the squares once to gather piece counts, kings, material and a key, then
 * holds each colour's list, masks and king square against them and compares the key of the current
 * ply last. assertBoardSound runs it without text first and repeats it with text only after a
 * failure. The check reads pos and changes nothing in it, and positionalScore is not among the
 * values compared.
 */
#include "board/integrity.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "board/keytables.h"
#include "board/position.h"
#include "board/scoretables.h"
#include "config/settings.h"

namespace {

void note(std::string* out, const char* format, long a = 0, long b = 0, long c = 0) {
  if (out == nullptr) return;
  char line[160];
  snprintf(line, sizeof line, format, a, b, c);
  *out += line;
  *out += '\n';
}

// The codes of a single piece: a colour bit and exactly one kind bit.
constexpr bool isPieceCode(int p) {
  if (p == 0 || p >= offBoard) return false;
  const int kinds = p & ~colourBit;
  // Clearing the lowest set bit leaves zero only when a single kind is set: 4 & 3 is 0, but 6 & 5
  // is 4.
  return kinds != 0 && (kinds & (kinds - 1)) == 0;
}

// By square: 1 on the 64 squares of the field, 0 on the border; by code:
// whether it is a single piece.
struct SquareTables {
  bool field[192];
  bool piece[256];
};
constexpr SquareTables makeSquareTables() {
  SquareTables t{};
  for (int rank = 1; rank <= 8; ++rank)
    for (int file = 1; file <= 8; ++file) t.field[makeSquare(file, rank)] = true;
  for (int p = 0; p < 256; ++p) t.piece[p] = isPieceCode(p);
  return t;
}
constexpr SquareTables kSquares = makeSquareTables();

}  // namespace

int boardProblems(std::string* out, bool checkMaterial) {
  // One pass over the board: the border, the codes, and what the lists,
  // kings, material and key must agree with.
  int problems = 0;
  int onBoard[2] = {0, 0};
  int kings[2] = {0, 0};
  int32_t materialSum[2] = {0, 0};
  uint64_t key = 0;
  for (int s = 0; s < 192; ++s) {
    const PieceCode p = pos.board[s];
    if (!kSquares.field[s]) {
      if (p != offBoard) {
        ++problems;
        note(out, "board[%ld] = %ld, expected offBoard", s, p);
      }
      continue;
    }
    if (p == 0) continue;
    // An invalid code is left out of the sums below, because its kind index might not be one of
    // the six that hashTablesByKind has.
    if (!kSquares.piece[p]) {
      ++problems;
      note(out, "board[%ld] holds the invalid code %ld", s, p);
      continue;
    }
    const Colour c = colourOf(p);
    ++onBoard[c];
    materialSum[c] += pieceValue[p];
    if (p & kingBit) ++kings[c];
    key ^= hashTablesByKind[pieceKindIndex[p]][c * 153 + s];
  }

  for (int c = 0; c < 2; ++c) {
    if (pos.pieceCount[c] > 16) {
      ++problems;
      note(out, "pieceCount[%ld] = %ld", c, pos.pieceCount[c]);
    }
    if (pos.pieceCount[c] != onBoard[c]) {
      ++problems;
      note(out, "pieceCount[%ld] = %ld but %ld pieces on the board", c, pos.pieceCount[c], onBoard[c]);
    }
    // A count over sixteen has been reported already; the cap keeps the loops within the sixteen
    // entries that a 16-bit mask can name.
    const int count = pos.pieceCount[c] > 16 ? 16 : pos.pieceCount[c];
    unsigned lineMask = 0;
    uint64_t kinds = 0;
    for (int i = 0; i < count; ++i) {
      if (pos.pieceList[c][i].piece & linePieces) lineMask |= 1u << i;
      // Entry i owns bit i of each lane. These masks are rebuilt from the list, not from the
      // board; the second loop ties the list itself to the board.
      kinds |= kKindLanes.bits[pos.pieceList[c][i].piece] << i;
    }
    if (pos.linePieceMask[c] != lineMask) {
      ++problems;
      note(out, "linePieceMask[%ld] = %ld, expected %ld", c, pos.linePieceMask[c], lineMask);
    }
    if (pos.kindMasks[c] != kinds) {
      ++problems;
      // Only the lowest differing bit is named: 12 stored against 8 expected differ by 4, so bit 2
      // is shown as 1.
      const int bit = std::countr_zero(pos.kindMasks[c] ^ kinds);
      note(out, "kindMasks[%ld] bit %ld is %ld, expected the other", c, bit, static_cast<long>(pos.kindMasks[c] >> bit & 1));
    }
    for (int i = 0; i < count; ++i) {
      const PieceEntry& e = pos.pieceList[c][i];
      // The range test comes first because it guards the board read. Two entries naming the same
      // square cannot both pass, since pieceIndex holds one index per square: of entries 2 and 5
      // on one square, at least one is reported.
      if (e.square >= 192 || pos.board[e.square] != e.piece) {
        ++problems;
        note(out, "pieceList[%ld][%ld] does not match the board at %ld", c, i, e.square);
      } else if (pos.pieceIndex[e.square] != i) {
        ++problems;
        note(out, "pieceIndex[%ld] = %ld, expected %ld", e.square, pos.pieceIndex[e.square], i);
      }
      if (colourOf(e.piece) != c) {
        ++problems;
        note(out, "pieceList[%ld][%ld] has the wrong colour", c, i);
      }
    }
    const Square k = pos.kingSquare[c];
    const bool kingThere = k < 192 && pos.board[k] == (kingBit | c);
    if (kings[c] > 0 ? !kingThere : k != 0) {
      ++problems;
      note(out, "kingSquare[%ld] = %ld, but the colour has %ld kings, none there", c, k, kings[c]);
    }
    if (checkMaterial && pos.material[c] != materialSum[c]) {
      ++problems;
      note(out, "material[%ld] = %ld, recomputed %ld", c, pos.material[c], materialSum[c]);
    }
  }

  const uint8_t rights = pos.castleRights[pos.gamePly];
  if (rights & WS) key ^= castlingHashTable[White][0];
  if (rights & WL) key ^= castlingHashTable[White][1];
  if (rights & BS) key ^= castlingHashTable[Black][0];
  if (rights & BL) key ^= castlingHashTable[Black][1];
  if (pos.epSquare[pos.gamePly] != noEpSquare) key ^= enPassantHashTable[fileOf(pos.epSquare[pos.gamePly])];
  // makeMove flips movedHash once a ply, so the key holds it at odd plies: in at ply 1, out again
  // at ply 2.
  if (pos.gamePly & 1) key ^= movedHash;
  if (pos.hashKey[pos.gamePly] != key) {
    ++problems;
    if (out != nullptr) {
      char line[96];
      snprintf(line, sizeof line, "hashKey[%d] = %016llx, recomputed %016llx\n", pos.gamePly,
               static_cast<unsigned long long>(pos.hashKey[pos.gamePly]), static_cast<unsigned long long>(key));
      *out += line;
    }
  }
  return problems;
}

bool pieceValuesFollowThePhase() {
  for (int kind = 0; kind < 6; ++kind)
    if (settings.middlegameValue[kind] != settings.endgameValue[kind]) return true;
  return false;
}

void assertBoardSound(const char* after) {
  const bool checkMaterial = !pieceValuesFollowThePhase();
  if (boardProblems(nullptr, checkMaterial) == 0) return;
  std::string problems;
  boardProblems(&problems, checkMaterial);
  fprintf(stderr, "position unsound after %s at ply %d:\n%s", after, pos.gamePly, problems.c_str());
  abort();
}

#include "board/castling.h"

#include "board/keytables.h"
#include "board/position.h"

uint8_t chess960;
CastlingNotation castlingNotation = castlingKingSteps;

namespace {

constexpr PieceCode rookOf(Colour c) { return static_cast<PieceCode>(rookBit | c); }
constexpr int backRank(Colour c) { return c == White ? 1 : 8; }

// The outermost rook of c on the given side of its king (0: none).
int outermostRookFile(Colour c, int kingFile, bool longSide) {
  const int rank = backRank(c);
  if (longSide) {
    for (int f = 1; f < kingFile; ++f)
      if (pos.board[makeSquare(f, rank)] == rookOf(c)) return f;
  } else {
    for (int f = 8; f > kingFile; --f)
      if (pos.board[makeSquare(f, rank)] == rookOf(c)) return f;
  }
  return 0;
}

// The rules for rooks on rookFile (by rule index; 0 keeps the rule there)
// beside the kings where they stand, and the keep masks of all four.
void setRules(const int (&rookFile)[4]) {
  CastlingRules& t = pos.castling;
  for (int i = 0; i < 4; ++i) {
    if (rookFile[i] == 0) continue;
    const Colour c = i < 2 ? White : Black;
    t.rule[i] = makeCastlingRule(c, fileOf(pos.kingSquare[c]), rookFile[i]);
  }
  for (auto& k : t.keep) k = WS | WL | BS | BL;
  for (const CastlingRule& r : t.rule) t.keep[r.rookFrom] = static_cast<uint8_t>(t.keep[r.rookFrom] & ~r.right & 15);
  t.standard = true;
  for (int i = 0; i < 4; ++i)
    t.standard = t.standard && t.rule[i].kingFrom == kStandardCastling.rule[i].kingFrom &&
                 t.rule[i].rookFrom == kStandardCastling.rule[i].rookFrom;
}

uint64_t rightsKey(uint8_t rights) {
  uint64_t key = 0;
  for (int i = 0; i < 4; ++i)
    if (rights & (1u << i)) key ^= castlingHashTable[i < 2 ? White : Black][i & 1];
  return key;
}

// A standard right: the king on e1 (e8) and the rook in its corner.
bool standardHome(int index) {
  const CastlingRule& r = kStandardCastling.rule[index];
  const Colour c = index < 2 ? White : Black;
  return pos.board[r.kingFrom] == (kingBit | c) && pos.board[r.rookFrom] == rookOf(c);
}

}  // namespace

int readCastlingField(const char*& s) {
  pos.castling = kStandardCastling;
  uint8_t rights = 0;
  if (*s == '-') {
    ++s;
    return 0;
  }
  int rookFile[4] = {0, 0, 0, 0};
  bool kqLetters = false;
  for (; *s && *s != ' '; ++s) {
    const char ch = *s;
    const Colour c = (ch >= 'A' && ch <= 'Z') ? White : Black;
    const char lower = static_cast<char>(c == White ? ch - 'A' + 'a' : ch);
    if (!chess960) {
      // Standard chess: KQkq, each kept only where king and rook stand at home.
      const int index = lower == 'k' ? castlingIndex(c, false) : lower == 'q' ? castlingIndex(c, true) : -1;
      if (index < 0) return -1;
      if (standardHome(index)) rights = static_cast<uint8_t>(rights | 1u << index);
      continue;
    }
    if (!(lower == 'k' || lower == 'q' || (lower >= 'a' && lower <= 'h'))) return -1;
    // A right needs the king on its back rank and the named rook beside it;
    // one that has neither is dropped, as a standard FEN's is.
    const Square king = pos.kingSquare[c];
    if (king == 0 || rankOf(king) != backRank(c)) continue;
    const int kingFile = fileOf(king);
    int file = 0;
    if (lower == 'k' || lower == 'q') {
      kqLetters = true;
      file = outermostRookFile(c, kingFile, lower == 'q');
    } else if (lower - 'a' + 1 != kingFile && pos.board[makeSquare(lower - 'a' + 1, backRank(c))] == rookOf(c)) {
      file = lower - 'a' + 1;
    }
    if (file == 0) continue;
    const int index = castlingIndex(c, file < kingFile);
    rookFile[index] = file;
    rights = static_cast<uint8_t>(rights | 1u << index);
  }
  if (chess960) {
    setRules(rookFile);
    pos.castling.fileLetters = rights != 0 && !kqLetters;
  }
  pos.castleRights[0] = rights;
  pos.hashKey[0] ^= rightsKey(rights);
  return rights;
}

void writeCastlingField(char* out) {
  const uint8_t rights = pos.castleRights[pos.gamePly];
  char* p = out;
  for (int i = 0; i < 4; ++i) {
    if (!(rights & (1u << i))) continue;
    const CastlingRule& r = pos.castling.rule[i];
    const Colour c = i < 2 ? White : Black;
    const bool longSide = (i & 1) != 0;
    const bool outermost = outermostRookFile(c, fileOf(r.kingFrom), longSide) == fileOf(r.rookFrom);
    char letter = pos.castling.fileLetters || !outermost ? static_cast<char>('a' + fileOf(r.rookFrom) - 1)
                                                          : (longSide ? 'q' : 'k');
    if (c == White) letter = static_cast<char>(letter - 'a' + 'A');
    *p++ = letter;
  }
  if (p == out) *p++ = '-';
  *p = 0;
}

void grantHomeCastlingRights() {
  uint8_t granted = 0;
  int rookFile[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const Colour c = i < 2 ? White : Black;
    if (!chess960) {
      if (standardHome(i)) granted = static_cast<uint8_t>(granted | 1u << i);
      continue;
    }
    const Square king = pos.kingSquare[c];
    if (king == 0 || pos.board[king] != (kingBit | c) || rankOf(king) != backRank(c)) continue;
    rookFile[i] = outermostRookFile(c, fileOf(king), (i & 1) != 0);
    if (rookFile[i] != 0) granted = static_cast<uint8_t>(granted | 1u << i);
  }
  if (chess960) setRules(rookFile);
  // Only the rights added change the key; those the position had stay.
  const uint8_t added = static_cast<uint8_t>(granted & ~pos.castleRights[pos.gamePly]);
  pos.castleRights[pos.gamePly] = static_cast<uint8_t>(pos.castleRights[pos.gamePly] | granted);
  pos.hashKey[pos.gamePly] ^= rightsKey(added);
}

uint8_t unsoundCastlingRights() {
  const uint8_t rights = pos.castleRights[pos.gamePly];
  uint8_t unsound = 0;
  for (int i = 0; i < 4; ++i) {
    if (!(rights & (1u << i))) continue;
    const CastlingRule& r = pos.castling.rule[i];
    const Colour c = i < 2 ? White : Black;
    if (pos.board[r.kingFrom] != (kingBit | c) || pos.board[r.rookFrom] != rookOf(c))
      unsound = static_cast<uint8_t>(unsound | 1u << i);
  }
  return unsound;
}

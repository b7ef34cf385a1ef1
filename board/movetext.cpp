/*
 * Turns moves into text in two forms: a display text in fixed columns and the bare coordinate
 * form. The display text depends on a TextContext as well as on the move, so one formatter serves
 * both a move about to be played, whose context comes from the current board, and a recorded one,
 * whose context is rebuilt from the SavedText at its ply. The position is only read.
 */
#include "board/movetext.h"

#include "board/castling.h"
#include "board/position.h"
#include "core/gamestate.h"

char captureMark = '-';

namespace {

// Returns the address of the NUL it wrote, so the next part of a text starts by overwriting it.
inline char* copyText(char* out, const char* text) {
  while (*text) *out++ = *text++;
  *out = 0;
  return out;
}

inline char* writeSquare(char* out, Square s) {
  out[0] = static_cast<char>('a' + fileOf(s) - 1);
  out[1] = static_cast<char>('0' + rankOf(s));
  return out + 2;
}

// The text in a context, with the letters of letters.
void formatWith(const Move& m, const TextContext& context, const char* letters, char* out) {
  const bool own = context.own;
  const bool force = context.force;
  const char mark = (own && !force) ? 'x' : '-';
  captureMark = mark;

  if (m.flags & (flagCastleShort | flagCastleLong)) {
    const bool isShort = (m.flags & flagCastleShort) != 0;
    if (!force) {
      if (isShort)
        copyText(out, own ? "  O-O  " : "  0-0  ");
      else
        copyText(out, own ? " O-O-O " : " 0-0-0 ");
      return;
    }
    // In force mode the engine's own castling falls through to the plain form below. The other
    // side's is written as padded king squares: nine characters for the short one (2 + 5 + 2),
    // seven for the long.
    if (!own) {
      // The king's squares of the side the engine does not play.
      const CastlingRule& r = castlingRuleOf(context.engineWhite ? Black : White, m.flags);
      char* p = copyText(out, isShort ? "  " : " ");
      p = writeSquare(p, r.kingFrom);
      *p++ = '-';
      p = writeSquare(p, r.kingTo);
      copyText(p, isShort ? "  " : " ");
      return;
    }
  }

  // Every character is worked out before the first is written: a store
  // through out may alias any global, which would force the board and the
  // letters to be read again after each one.
  const char letter = (context.mover & pawnBit) ? ' ' : letters[context.mover | 1];
  // Setting the colour bit picks White's entry, so a Black promotion to a queen also shows Q under
  // the display letters.
  const char promotion = m.promotion ? letters[m.promotion | 1] : ' ';
  const char fromFile = static_cast<char>('a' + fileOf(m.from) - 1);
  const char fromRank = static_cast<char>('0' + rankOf(m.from));
  const char separator = m.captured ? mark : '-';
  const char toFile = static_cast<char>('a' + fileOf(m.to) - 1);
  const char toRank = static_cast<char>('0' + rankOf(m.to));
  out[0] = letter;
  out[1] = fromFile;
  out[2] = fromRank;
  out[3] = separator;
  out[4] = toFile;
  out[5] = toRank;
  out[6] = promotion;
  out[7] = 0;
}

}  // namespace

// Reads the mover off the from square, so it has to run before the move is made.
TextContext currentTextContext(const Move& m) { return textContextOf(pos.board[m.from]); }

void formatMoveText(const Move& m, char* out) { formatMoveTextIn(m, currentTextContext(m), out); }

void formatMoveTextIn(const Move& m, const TextContext& context, char* out) {
  formatWith(m, context, pieceLetter, out);
}

void recordedMoveText(uint16_t ply, char* out) {
  const Move& m = pos.gameMoves[ply];
  const SavedText& saved = pos.recordTexts[ply];
  // The saved side decides whose move it was, since pos.sideToMove may have changed since then.
  const TextContext context{saved.mover, saved.engineSide == saved.side, saved.forceMode != 0,
                            saved.engineSide == White};
  formatWith(m, context, kLetterTables[saved.letterSet < kLetterSets ? saved.letterSet : uint8_t{lettersNone}].letter, out);
}

Square coordinateTarget(const Move& m) {
  if (castlingNotation == castlingKingTakesRook && (m.flags & (flagCastleShort | flagCastleLong)))
    return castlingRuleOfMove(m).rookFrom;
  return m.to;
}

void coordinateText(const Move& m, char* out) {
  if (m.from == 0) {
    copyText(out, "0000");
    return;
  }
  if (castlingNotation == castlingWords && (m.flags & (flagCastleShort | flagCastleLong))) {
    copyText(out, (m.flags & flagCastleShort) ? "O-O" : "O-O-O");
    return;
  }
  const Square to = coordinateTarget(m);
  out[0] = static_cast<char>('a' + fileOf(m.from) - 1);
  out[1] = static_cast<char>('0' + rankOf(m.from));
  out[2] = static_cast<char>('a' + fileOf(to) - 1);
  out[3] = static_cast<char>('0' + rankOf(to));
  char promotion = 0;
  if (m.promotion & queenBit) promotion = 'q';
  else if (m.promotion & rookBit) promotion = 'r';
  else if (m.promotion & bishopBit) promotion = 'b';
  else if (m.promotion & knightBit) promotion = 'n';
  // Without a promotion this is already the closing NUL, after four characters; with one, as in
  // e7e8q, out[5] closes the text.
  out[4] = promotion;
  out[5] = 0;
}

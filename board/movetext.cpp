#include "board/movetext.h"

#include <cstdio>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "driver/state.h"

char captureMark = '-';
uint8_t ignoreFirstEmptyMove;

namespace {

inline char* copyText(char* out, const char* text) {
  while (*text) *out++ = *text++;
  *out = 0;
  return out;
}

inline bool isPromotionLetter(char ch) {
  return ch == 'q' || ch == 'Q' || ch == 'r' || ch == 'R' || ch == 'n' || ch == 'N' || ch == 'b' ||
         ch == 'B';
}

PieceCode promotionKindOf(char ch) {
  switch (ch) {
    case 'q': case 'Q': return queenBit;
    case 'r': case 'R': return rookBit;
    case 'n': case 'N': return knightBit;
    default: return bishopBit;
  }
}

// e2e4 -> e2-e4: characters 2 and 3 move up one place, "-" goes between,
// and the text ends after five characters. The buffer is zero-filled past
// the text, so short texts stay well defined.
void toDashForm(char* text) {
  text[4] = text[3];
  text[3] = text[2];
  text[2] = '-';
  text[5] = 0;
}

}  // namespace

void formatMoveText(const Move& m, char* out) {
  const bool own = engineSide == sideToMove;
  const bool force = forceMode != 0;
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
    if (!own) {
      if (isShort)
        copyText(out, engineSide == White ? "  e8-g8  " : "  e1-g1  ");
      else
        copyText(out, engineSide == White ? " e8-c8 " : " e1-c1 ");
      return;
    }
  }

  // Every character is worked out before the first is written: a store
  // through out may alias any global, which would force the board and the
  // letters to be read again after each one.
  const PieceCode piece = board[m.from];
  const char letter = (piece & pawnBit) ? ' ' : pieceLetter[piece | 1];
  const char promotion = m.promotion ? pieceLetter[m.promotion | 1] : ' ';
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

void parseMove(const char* input) {
  // Own bounded copy: the normalisation writes up to position 5, whatever
  // the length of the input.
  char text[264];
  memset(text, 0, sizeof text);
  strncpy(text, input, 255);

  if (gamePly >= kMaxGamePlies) {
    printf("Error (game too long): %s\n", text);
    return;
  }

  // While the depth limit holds the engine, the user moves for it: its moves
  // are read as in force mode, not formatted as the engine's own.
  const uint8_t savedForce = forceMode;
  if (depthLimitHold) forceMode = 1;

  for (auto& letter : pieceLetter) letter = '#';
  for (int kind = 0; kind < 6; ++kind) {
    pieceLetter[pawnBit << kind] = ' ';
    pieceLetter[(pawnBit << kind) | White] = ' ';
  }

  char promotionLetter = 0;
  bool done = false;
  if (forceMode) {
    if (text[0] == 0) {
      printf("Error: (move required)\n");
      done = true;
    } else {
      if (isPromotionLetter(text[4])) promotionLetter = text[4];
      toDashForm(text);
    }
  } else if (text[0] == 0) {
    if (ignoreFirstEmptyMove)
      ignoreFirstEmptyMove = 0;
    else
      printf("Error: (move required)\n");
    done = true;
  } else if (strchr(text, '-')) {
    if (isPromotionLetter(text[5])) {
      promotionLetter = text[5];
      text[5] = 0;
    }
  } else {
    const uint8_t rights = castleRights[gamePly];
    bool castling = false;
    if ((rights & WS) && sideToMove == White) {
      bestScore = static_cast<int16_t>(bestScore - castleBonus);
      if (strcmp(text, "e1g1") == 0) {
        copyText(text, "0-0");
        castling = true;
      }
    }
    if (!castling && (rights & BS) && sideToMove == Black) {
      bestScore = static_cast<int16_t>(bestScore + castleBonus);
      if (strcmp(text, "e8g8") == 0) {
        copyText(text, "0-0");
        castling = true;
      }
    }
    if (!castling && (rights & WL) && sideToMove == White) {
      bestScore = static_cast<int16_t>(bestScore - castleBonus);
      if (strcmp(text, "e1c1") == 0) {
        copyText(text, "0-0-0");
        castling = true;
      }
    }
    if (!castling && (rights & BL) && sideToMove == Black) {
      bestScore = static_cast<int16_t>(bestScore + castleBonus);
      if (strcmp(text, "e8c8") == 0) {
        copyText(text, "0-0-0");
        castling = true;
      }
    }
    if (!castling) {
      if (isPromotionLetter(text[4])) promotionLetter = text[4];
      toDashForm(text);
    }
  }

  if (!done) {
    Move* list = nullptr;
    uint16_t count = 0;
    generateMoves(list, count);
    const size_t length = strlen(text);
    bool played = false;
    for (uint16_t i = 0; i < count && !played; ++i) {
      const Move& m = list[i];
      // A given promotion letter must name the piece; texts of other moves
      // carry no letter to compare, so the letter does not apply to them.
      if (promotionLetter && (m.flags & flagPromotion) &&
          !(m.promotion & promotionKindOf(promotionLetter)))
        continue;
      char candidate[10];
      formatMoveText(m, candidate);
      const char* start = candidate;
      while (*start == ' ') ++start;
      if (strncmp(start, text, length) == 0) {
        makeMove(m);
        ++moveCount;
        played = true;
      }
    }
    if (count > 0) releaseMoveList(list);
    // GUIs react only to the protocol's own line, which names the text sent.
    if (!played) {
      if (xboardMode)
        printf("Illegal move: %s\n", input);
      else
        printf("Error (ambiguous move): %s\n", text);
    }
  }

  forceMode = savedForce;
  setPieceLetters();
}

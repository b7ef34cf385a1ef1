#include "board/moveinput.h"

#include <cstdio>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/position.h"
#include "core/gamestate.h"

uint8_t ignoreFirstEmptyMove;
uint8_t playedInputMove;
int16_t castlingScoreShift;

namespace {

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

// The piece letters the matching reads: a space for every piece of either
// colour, "#" for everything else, so that the matched texts are coordinates.
void setMatchingLetters() { usePieceLetters(lettersMatching); }

// A coordinate text outside force mode: a castling king move becomes "0-0" or
// "0-0-0", anything else the dash form. Each castling right of the side to
// move that is looked at shifts the engine's score by the incentive, against
// the side that holds it; the rights are looked at in this order until one
// matches.
struct CastlingInput {
  uint8_t right;
  Colour side;
  const char* coordinates;
  const char* text;
};
constexpr CastlingInput kCastlingInputs[] = {
    {WS, White, "e1g1", "0-0"}, {BS, Black, "e8g8", "0-0"}, {WL, White, "e1c1", "0-0-0"}, {BL, Black, "e8c8", "0-0-0"}};

void readCoordinates(char* text, char& promotionLetter) {
  const uint8_t rights = pos.castleRights[pos.gamePly];
  bool castling = false;
  for (const CastlingInput& c : kCastlingInputs) {
    if (castling || !(rights & c.right) || pos.sideToMove != c.side) continue;
    const int shift = c.side == White ? -castlingIncentive() : castlingIncentive();
    castlingScoreShift = static_cast<int16_t>(castlingScoreShift + shift);
    if (strcmp(text, c.coordinates) == 0) {
      strcpy(text, c.text);
      castling = true;
    }
  }
  if (!castling) {
    if (isPromotionLetter(text[4])) promotionLetter = text[4];
    toDashForm(text);
  }
}

// The text in the form the move texts are matched in, and its promotion
// letter if it gives one; false (after the error line, if any) when there is
// no move to look for.
bool normaliseInput(char* text, char& promotionLetter) {
  if (game.forceMode) {
    if (text[0] == 0) {
      printf("Error: (move required)\n");
      return false;
    }
    if (isPromotionLetter(text[4])) promotionLetter = text[4];
    toDashForm(text);
  } else if (text[0] == 0) {
    if (ignoreFirstEmptyMove)
      ignoreFirstEmptyMove = 0;
    else
      printf("Error: (move required)\n");
    return false;
  } else if (strchr(text, '-')) {
    if (isPromotionLetter(text[5])) {
      promotionLetter = text[5];
      text[5] = 0;
    }
  } else {
    readCoordinates(text, promotionLetter);
  }
  return true;
}

// Plays the first legal move whose text (leading blanks skipped) begins with
// text, or prints the error line: in xboard mode the protocol's, with the
// input as sent.
void playMatchingMove(const char* input, const char* text, char promotionLetter) {
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  const size_t length = strlen(text);
  bool played = false;
  for (uint16_t i = 0; i < count && !played; ++i) {
    const Move& m = list[i];
    // A given promotion letter must name the piece; texts of other moves
    // carry no letter to compare, so the letter does not apply to them.
    if (promotionLetter && (m.flags & flagPromotion) && !(m.promotion & promotionKindOf(promotionLetter)))
      continue;
    char candidate[10];
    formatMoveText(m, candidate);
    const char* start = candidate;
    while (*start == ' ') ++start;
    if (strncmp(start, text, length) == 0) {
      makeMove(m);
      playedInputMove = 1;
      played = true;
    }
  }
  if (count > 0) releaseMoveList(list);
  // GUIs react only to the protocol's own line, which names the text sent.
  if (!played) {
    if (game.xboardMode)
      printf("Illegal move: %s\n", input);
    else
      printf("Error (ambiguous move): %s\n", text);
  }
}

}  // namespace

void parseMove(const char* input) {
  // Own bounded copy: the normalisation writes up to position 5, whatever
  // the length of the input.
  char text[264];
  memset(text, 0, sizeof text);
  strncpy(text, input, 255);
  playedInputMove = 0;
  castlingScoreShift = 0;

  if (pos.gamePly >= kMaxGamePlies) {
    printf("Error (game too long): %s\n", text);
    return;
  }
  setMatchingLetters();
  char promotionLetter = 0;
  if (normaliseInput(text, promotionLetter)) playMatchingMove(input, text, promotionLetter);
  setPieceLetters();
}

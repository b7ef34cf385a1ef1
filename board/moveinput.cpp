#include "board/moveinput.h"

#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/position.h"
#include "core/gamestate.h"

uint8_t ignoreFirstEmptyMove;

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

void readCoordinates(char* text, char& promotionLetter, int16_t& castlingScoreShift) {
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
// letter if it gives one; with the outcome when there is no move to look
// for, else inputPlayed.
MoveInputOutcome normaliseInput(MoveInput& input, char& promotionLetter) {
  char* text = input.text;
  if (game.forceMode) {
    if (text[0] == 0) return inputMoveRequired;
    if (isPromotionLetter(text[4])) promotionLetter = text[4];
    toDashForm(text);
  } else if (text[0] == 0) {
    if (!ignoreFirstEmptyMove) return inputMoveRequired;
    ignoreFirstEmptyMove = 0;
    return inputPassedOver;
  } else if (strchr(text, '-')) {
    if (isPromotionLetter(text[5])) {
      promotionLetter = text[5];
      text[5] = 0;
    }
  } else {
    readCoordinates(text, promotionLetter, input.castlingScoreShift);
  }
  return inputPlayed;
}

// Plays the first legal move whose text (leading blanks skipped) begins with
// text; false when there is none.
bool playMatchingMove(const char* text, char promotionLetter) {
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
      played = true;
    }
  }
  if (count > 0) releaseMoveList(list);
  return played;
}

}  // namespace

MoveInput parseMove(const char* input) {
  // Own bounded copy: the normalisation writes up to position 5, whatever
  // the length of the input.
  MoveInput result{inputPlayed, 0, {}};
  strncpy(result.text, input, 255);

  if (pos.gamePly >= kMaxGamePlies) {
    result.outcome = inputGameTooLong;
    return result;
  }
  setMatchingLetters();
  char promotionLetter = 0;
  result.outcome = normaliseInput(result, promotionLetter);
  if (result.outcome == inputPlayed && !playMatchingMove(result.text, promotionLetter)) result.outcome = inputNoMove;
  setPieceLetters();
  return result;
}

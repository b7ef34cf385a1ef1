#include "board/moveinput.h"

#include <cstring>

#include "board/castling.h"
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
// matches (in Chess960 a castling word or the king taking its rook matches
// too, and is played as the castling itself).
struct CastlingInput {
  int index;  // the rule's
  Colour side;
  const char* text;
};
constexpr CastlingInput kCastlingInputs[] = {
    {castlingIndex(White, false), White, "0-0"},
    {castlingIndex(Black, false), Black, "0-0"},
    {castlingIndex(White, true), White, "0-0-0"},
    {castlingIndex(Black, true), Black, "0-0-0"}};

inline char* squareText(char* out, Square s) {
  out[0] = static_cast<char>('a' + fileOf(s) - 1);
  out[1] = static_cast<char>('0' + rankOf(s));
  out[2] = 0;
  return out + 2;
}

// The side the text names in Chess960 (0 none, else flagCastleShort or
// flagCastleLong): O-O, O-O-O or with zeros, a check mark allowed after it,
// or the king's square followed by its castling rook's.
uint8_t chess960CastlingText(const char* text) {
  size_t n = strlen(text);
  while (n > 0 && (text[n - 1] == '+' || text[n - 1] == '#')) --n;
  const auto word = [text, n](const char* w) { return n == strlen(w) && strncmp(text, w, n) == 0; };
  if (word("O-O") || word("0-0")) return flagCastleShort;
  if (word("O-O-O") || word("0-0-0")) return flagCastleLong;
  // The king onto its rook's square is a castling only while the right
  // holds (and so the rook stands there): without it, a king's step.
  const uint8_t rights = pos.castleRights[pos.gamePly];
  for (int side = 0; side < 2; ++side) {
    const CastlingRule& r = pos.castling.rule[castlingIndex(pos.sideToMove, side == 1)];
    if (!(rights & r.right)) continue;
    char coordinates[6];
    squareText(squareText(coordinates, r.kingFrom), r.rookFrom);
    if (strcmp(text, coordinates) == 0) return r.flag;
  }
  return 0;
}

void readCoordinates(char* text, char& promotionLetter, int16_t& castlingScoreShift) {
  const uint8_t rights = pos.castleRights[pos.gamePly];
  const uint8_t named = chess960 ? chess960CastlingText(text) : 0;
  bool castling = false;
  for (const CastlingInput& c : kCastlingInputs) {
    const CastlingRule& r = pos.castling.rule[c.index];
    if (castling || !(rights & r.right) || pos.sideToMove != c.side) continue;
    const int shift = c.side == White ? -castlingIncentive() : castlingIncentive();
    castlingScoreShift = static_cast<int16_t>(castlingScoreShift + shift);
    char coordinates[6];
    squareText(squareText(coordinates, r.kingFrom), r.kingTo);
    if (named == r.flag || (!chess960 && strcmp(text, coordinates) == 0)) {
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
MoveInputOutcome normaliseInput(MoveInput& input, char& promotionLetter, uint8_t& castlingFlag) {
  char* text = input.text;
  if (chess960 && text[0] != 0) {
    // A Chess960 castling is found by its side, not by a text: the king's
    // squares may be those of a plain king move. Outside force mode the
    // rights looked at shift the score as for any castling text.
    const uint8_t named = chess960CastlingText(text);
    if (named != 0) {
      if (!game.forceMode) {
        char copy[264];
        strcpy(copy, text);
        readCoordinates(copy, promotionLetter, input.castlingScoreShift);
        promotionLetter = 0;
      }
      strcpy(text, named == flagCastleShort ? "0-0" : "0-0-0");
      castlingFlag = named;
      return inputPlayed;
    }
  }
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

// Plays the side to move's legal castling of the given side; false when it
// has none.
bool playCastling(uint8_t flag) {
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  bool played = false;
  for (uint16_t i = 0; i < count && !played; ++i) {
    if (!(list[i].flags & flag)) continue;
    makeMove(list[i]);
    played = true;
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
  uint8_t castlingFlag = 0;
  result.outcome = normaliseInput(result, promotionLetter, castlingFlag);
  if (result.outcome == inputPlayed && castlingFlag != 0) {
    if (!playCastling(castlingFlag)) result.outcome = inputNoMove;
  } else if (result.outcome == inputPlayed && !playMatchingMove(result.text, promotionLetter))
    result.outcome = inputNoMove;
  setPieceLetters();
  return result;
}

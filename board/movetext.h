// Move text: the engine's display form of a move.
#pragma once
#include <cstddef>
#include <cstring>

#include "board/position.h"
#include "core/gamestate.h"
#include "core/types.h"

extern char captureMark;  // the capture separator of the latest text; only the tests read it

// The context of a move by mover in the current game.
inline TextContext textContextOf(PieceCode mover) {
  return TextContext{mover, game.engineSide == pos.sideToMove, game.forceMode != 0, game.engineSide == White};
}
// The context of a move of the current position.
TextContext currentTextContext(const Move& move);

// Writes at most 9 characters and a NUL into out (room for 10), with the
// current piece letters.
void formatMoveText(const Move& move, char* out);
void formatMoveTextIn(const Move& move, const TextContext& context, char* out);

// Saves what the text of a move by mover of side (the side to move) depends
// on, in place: make does it at every node, so the text is worked out only
// when read, and the game's two flags are copied as one word.
static_assert(offsetof(GameFlags, forceMode) == offsetof(GameFlags, engineSide) + 1 &&
                  offsetof(SavedText, forceMode) == offsetof(SavedText, engineSide) + 1,
              "the engine's side and force mode are copied together");
inline void saveMoveText(SavedText& slot, PieceCode mover, Colour side) {
  slot.mover = mover;
  slot.side = side;
  memcpy(&slot.engineSide, &game.engineSide, 2);
  slot.letterSet = pieceLetterSet;
}
// The text of the record's move at ply.
void recordedMoveText(uint16_t ply, char* out);

// The protocol's coordinate form: from and to square, a castling in the
// castling notation in force (e1g1, e1h1 or O-O), a promotion with its piece
// in lower case (e7e8q); "0000" for no move. At most 5 characters and a NUL.
void coordinateText(const Move& move, char* out);
// The square that form names second: the castling rook's under the
// king-takes-rook notation, else the move's target.
Square coordinateTarget(const Move& move);

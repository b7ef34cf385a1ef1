// Move text: the engine's display form of a move.
#pragma once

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

// A move's context with the letters the piece letters give it now.
inline SavedText savedTextOf(const Move& m, const TextContext& context) {
  const PieceCode mover = context.mover;
  return SavedText{context, (mover & pawnBit) ? ' ' : pieceLetter[mover | 1],
                   m.promotion ? pieceLetter[m.promotion | 1] : ' '};
}
// Saves the text of a move of the side to move whose mover is given in
// place, a byte at a time: make does it at every node, and building the
// record in a register first cost twice the instructions.
inline void saveMoveText(SavedText& slot, const Move& m, PieceCode mover) {
  slot.context.mover = mover;
  slot.context.own = game.engineSide == pos.sideToMove;
  slot.context.force = game.forceMode != 0;
  slot.context.engineWhite = game.engineSide == White;
  slot.moverLetter = (mover & pawnBit) ? ' ' : pieceLetter[mover | 1];
  slot.promotionLetter = m.promotion ? pieceLetter[m.promotion | 1] : ' ';
}
void formatSavedText(const Move& move, const SavedText& saved, char* out);
// The text of the record's move at ply.
void recordedMoveText(uint16_t ply, char* out);

// The protocol's coordinate form: from and to square, a castling as the
// king's move (e1g1), a promotion with its piece in lower case (e7e8q);
// "0000" for no move. At most 5 characters and a NUL.
void coordinateText(const Move& move, char* out);

// Move text: the engine's display form of a move.
#pragma once

#include "core/types.h"

extern char captureMark;  // the capture separator of the latest text; only the tests read it

// What a text depends on besides the move, saved where the text is written
// later than the move is made (the search formats only what is read).
struct TextContext {
  PieceCode mover;  // the piece on the from square before the move
  bool own;         // the engine's side is to move
  bool force;       // force mode
  bool engineWhite; // the engine plays White (the GUI's castling texts in force mode)
};
// The context of a move of the current position.
TextContext currentTextContext(const Move& move);

// Writes at most 9 characters and a NUL into out (room for 10), with the
// current piece letters.
void formatMoveText(const Move& move, char* out);
void formatMoveTextIn(const Move& move, const TextContext& context, char* out);

// Castling in play: the rules a set-up gives the position, the rights
// granted at set-up, the FEN field and the form of the move texts.
#pragma once
#include <cstdint>

#include "board/castlingrules.h"
#include "board/position.h"
#include "core/types.h"

// Chess960's rules for set-ups: a FEN's castling field names any rook of the
// back rank (KQkq the outermost, or its file letter), and an edited board
// grants the outermost rooks beside a king on its back rank. Off, set-ups
// grant rights only to kings on e1/e8 and rooks in the corners.
extern uint8_t chess960;

// How the protocol's coordinates write a castling: the king's two-square
// move (e1g1), the king taking its own rook (e1h1, UCI's Chess960 form), or
// the words O-O and O-O-O (xboard's Fischer random form).
enum CastlingNotation : uint8_t { castlingKingSteps, castlingKingTakesRook, castlingWords };
extern CastlingNotation castlingNotation;

// The rule a castling move of c follows.
inline const CastlingRule& castlingRuleOf(Colour c, uint8_t flags) {
  return pos.castling.rule[castlingIndex(c, (flags & flagCastleLong) != 0)];
}
// The rule of a castling move by the square its king leaves (rank 1 is White's).
inline const CastlingRule& castlingRuleOfMove(const Move& m) {
  return castlingRuleOf(rankOf(m.from) == 1 ? White : Black, m.flags);
}

// Reads a FEN's castling field (from s up to a blank or the end) for the
// position on the board: sets the rules and returns the rights, or -1 when
// the field is not one.
int readCastlingField(const char*& s);
// Writes the castling field of the current rights in the form it was read
// in ("-" for none); at most 8 characters and a NUL.
void writeCastlingField(char* out);
// After an edited set-up: the rights of kings and rooks on their starting
// squares (standard) or of the outermost rooks beside a king on its back
// rank (Chess960), added to the rights and the key.
void grantHomeCastlingRights();
// The rights that do not stand on a king and a rook where their rules put them.
uint8_t unsoundCastlingRights();

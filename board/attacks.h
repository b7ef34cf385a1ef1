// Attack test, pin and check analysis, single-check evasions, and the legal
// move tests that need no list: the king's, the whole side's, en passant's.
#pragma once
#include <cstdint>

#include "core/types.h"

struct Checker {
  Square square;
  int16_t direction;  // ray offset king -> checker for sliders, 0 for knight or pawn
};

// The pin and check analysis of the thread's position: written by
// analysePinsAndChecks, valid for the side to move's pieces only.
struct PinState {
  int16_t pinDirection[192];
  uint8_t checkCount;
  Checker checkers[2];
  // Squares given a pin direction by the last analysis (at most one per ray).
  Square pinnedSquares[8];
  int pinnedCount;
};
extern thread_local constinit PinState pins;

bool isAttacked(Square square, Colour attacker);
// The attack test for the king's neighbours at once, from the attacker's
// piece list: bit j answers isAttacked for the neighbour in direction j
// (straightDir order, then diagonalDir order), for the bits of wanted, which
// must name squares on the board; the other bits are 0. The king must stand on
// the board, and callers remove it from board first, as for isAttacked.
uint8_t attackedNeighbours(Square king, Colour attacker, uint8_t wanted);
bool firstPieceOnRay(int limit, const Square* ray, Square& square, PieceCode& piece);
void analysePinsAndChecks();
void generateCheckerCaptures(const Checker& checker, Move* list, uint16_t& count);
void generateInterpositions(const Checker& checker, Move* list, uint16_t& count);
bool kingHasLegalMove();
// Whether the side to move has a legal move, found piece by piece without
// generating a list (the leaves' mate and stalemate test). Needs
// analysePinsAndChecks for the position.
bool sideHasLegalMove();
// En passant along the rank: with c's king on the capturing pawn's rank,
// lifting both pawns must not open that rank to an enemy rook or queen.
bool enPassantExposesKing(Square from, Square to, Colour c);

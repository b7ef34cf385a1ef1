// Attack test, pin and check analysis, single-check evasions, and the legal
// move tests that need no list: the king's, the whole side's, en passant's.
#pragma once
#include <cstdint>

#include "board/castlingrules.h"
#include "board/position.h"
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

// The one pin test: a piece pinned along pin (0: not pinned) may move in
// direction d only along the pin's line.
inline bool alongPin(int16_t pin, int16_t d) { return pin == 0 || pin == d || pin == -d; }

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

// Whether castling by r is legal now, its right standing: c is not in check
// (the caller's test) and the king is lifted off the board. east and west
// are what the king's own move test found for its neighbours (0 unknown,
// 1 safe, 2 attacked); they answer only where the rook cannot hide an attack.
inline bool castlingAllowed(const CastlingRule& r, Colour o, uint8_t east, uint8_t west) {
  for (int i = 0; i < r.emptyCount; ++i)
    if (pos.board[r.empty[i]] != 0) return false;
  if (r.rookOnEdge) {
    for (int i = 0; i < r.safeCount; ++i) {
      const Square s = r.safe[i];
      const uint8_t known = s == r.kingFrom + 1 ? east : s == r.kingFrom - 1 ? west : 0;
      if (known ? known == 2 : isAttacked(s, o)) return false;
    }
    return true;
  }
  // A rook inside the rank may stand between an attacker and the king's
  // path (a queen on a1, the rook on b1, the king going to c1): lifted.
  const PieceCode rook = pos.board[r.rookFrom];
  pos.board[r.rookFrom] = 0;
  bool safe = true;
  for (int i = 0; i < r.safeCount && safe; ++i) safe = !isAttacked(r.safe[i], o);
  if (safe && r.kingFrom == r.kingTo) {
    // A king that stays has no path: its own square, with the rook gone
    // from its side (a rook on b1 may have shielded it) and on its square.
    pos.board[r.rookTo] = rook;
    safe = !isAttacked(r.kingTo, o);
    pos.board[r.rookTo] = 0;
  }
  pos.board[r.rookFrom] = rook;
  return safe;
}

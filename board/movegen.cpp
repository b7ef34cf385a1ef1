#include "board/movegen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/movetables.h"
#include "board/position.h"
#include "driver/state.h"

uint16_t allocatedMoveLists;
uint32_t generateCalls;
uint32_t generatedMoves;

namespace {

// The working array: room for every move of any position plus the repeated
// king moves, so nothing is ever written past it.
Move workMoves[kMaxMoves];
uint16_t workCount;

constexpr PieceCode diagonalSliders = bishopBit | queenBit;
constexpr PieceCode straightSliders = rookBit | queenBit;

inline void addMove(Square from, Square to, PieceCode captured, PieceCode promotion, uint8_t flags) {
  Move& m = workMoves[workCount++];
  m.from = from;
  m.to = to;
  m.captured = captured;
  m.promotion = promotion;
  m.flags = flags;
}

inline void addPromotions(Square from, Square to, PieceCode captured, uint8_t flags, Colour c) {
  addMove(from, to, captured, c | queenBit, flags);
  addMove(from, to, captured, c | knightBit, flags);
  addMove(from, to, captured, c | rookBit, flags);
  addMove(from, to, captured, c | bishopBit, flags);
}

inline bool onSeventhRank(Square s, Colour c) { return rankOf(s) == (c == White ? 7 : 2); }

inline bool isEnemy(PieceCode p, Colour c) { return p != 0 && (p & colourBit) != c; }

inline bool allowedByPin(int16_t pin, int16_t d) { return pin == 0 || pin == d || pin == -d; }

// En passant along the rank: with the king on the capturing pawn's rank,
// lifting both pawns must not open that rank to an enemy rook or queen.
bool enPassantExposesKing(Square from, Square to, Colour c) {
  const Square king = kingSquare[c];
  if (rankOf(king) != rankOf(from)) return false;
  const Square victim = static_cast<Square>(c == White ? to - 16 : to + 16);
  const PieceCode mover = board[from];
  const PieceCode taken = board[victim];
  board[from] = 0;
  board[victim] = 0;
  bool exposed = false;
  for (int k = 2; k < 4 && !exposed; ++k) {  // straightDir[2] = +1 (east), [3] = -1 (west)
    Square s;
    PieceCode p;
    if (firstPieceOnRay(14, straightRays[king][k], s, p) && isEnemy(p, c) && (p & straightSliders))
      exposed = true;
  }
  board[from] = mover;
  board[victim] = taken;
  return exposed;
}

void pawnCaptures(Square s, Colour c, int16_t pin) {
  const bool seventh = onSeventhRank(s, c);
  const Square ep = epSquare[gamePly];
  for (int i = 0; i < 2; ++i) {
    if (!allowedByPin(pin, pawnCaptureOffset[c][i])) continue;
    Square t = pawnCaptureTargets[c][s][i];
    if (t == 0) continue;
    if (t == ep) {
      if (!enPassantExposesKing(s, t, c))
        addMove(s, t, static_cast<PieceCode>((1 - c) | pawnBit), 0, flagCapture | flagEnPassant);
    } else if (isEnemy(board[t], c)) {
      if (seventh)
        addPromotions(s, t, board[t], flagCapture | flagPromotion, c);
      else
        addMove(s, t, board[t], 0, flagCapture);
    }
  }
}

void handOut(Move*& list, uint16_t& count) {
  count = workCount;
  if (count > 0) {
    Move* block = static_cast<Move*>(malloc(sizeof(Move) * count));
    if (block == nullptr) {
      printf("ERROR: malloc van ptr mislukt\n");
      exit(0);
    }
    memcpy(block, workMoves, sizeof(Move) * count);
    list = block;
    ++allocatedMoveLists;
  }
  ++generateCalls;
  generatedMoves += count;
}

void generateEvasions() {
  const Colour c = sideToMove;
  if (checkCount == 1) {
    const Checker& checker = checkers[0];
    generateCheckerCaptures(checker, workMoves, workCount);
    if (checker.direction != 0 && kingSquare[c] + checker.direction != checker.square)
      generateInterpositions(checker, workMoves, workCount);
    generateKingMoves(kingSquare[c]);
  } else if (checkCount == 2) {
    generateKingMoves(kingSquare[c]);
  }
}

}  // namespace

void generatePawnMoves(Square s) {
  const Colour c = sideToMove;
  const int16_t pin = pinDirection[s];
  if (pin == 0 || pin == 16 || pin == -16) {
    const PawnPush& push = pawnPush[c][s];
    if (board[push.single] == 0) {
      if (onSeventhRank(s, c)) {
        addPromotions(s, push.single, 0, flagPromotion, c);
      } else {
        addMove(s, push.single, 0, 0, 0);
        if (board[push.twoStep] == 0) addMove(s, push.twoStep, 0, 0, flagDoublePush);
      }
    }
  }
  pawnCaptures(s, c, pin);
}

void generatePawnCaptures(Square s) {
  const Colour c = sideToMove;
  const int16_t pin = pinDirection[s];
  if ((pin == 0 || pin == 16 || pin == -16) && onSeventhRank(s, c)) {
    Square t = pawnPush[c][s].single;
    if (board[t] == 0) addPromotions(s, t, 0, flagPromotion, c);
  }
  pawnCaptures(s, c, pin);
}

void generateKingMoves(Square king) {
  const Colour c = sideToMove;
  const Colour o = static_cast<Colour>(1 - c);
  const int16_t d0 = checkers[0].direction;
  const int16_t d1 = checkers[1].direction;
  board[king] = 0;
  for (int straight = 1; straight >= 0; --straight) {
    for (int k = 0; k < 4; ++k) {
      const int16_t m = straight ? straightDir[k] : diagonalDir[k];
      Square t = straight ? straightRays[king][k][0] : diagonalRays[king][k][0];
      if (t == 0) continue;
      PieceCode p = board[t];
      if (p == 0) {
        if (m == d0 || m == -d0 || m == d1 || m == -d1) continue;
        if (!isAttacked(t, o)) addMove(king, t, 0, 0, 0);
      } else if ((p & colourBit) != c) {
        if (-m == d0 || -m == d1) continue;
        if (!isAttacked(t, o)) addMove(king, t, p, 0, flagCapture);
      }
    }
  }
  if (checkCount == 0) {
    const uint8_t rights = castleRights[gamePly];
    const Square base = c == White ? makeSquare(5, 1) : makeSquare(5, 8);
    if ((rights & (c == White ? WS : BS)) && board[base + 1] == 0 && board[base + 2] == 0 &&
        !isAttacked(static_cast<Square>(base + 1), o) && !isAttacked(static_cast<Square>(base + 2), o))
      addMove(king, static_cast<Square>(base + 2), 0, 0, flagCastleShort);
    // b1 (b8) must be empty, but an attack on it does not forbid long castling.
    if ((rights & (c == White ? WL : BL)) && board[base - 1] == 0 && board[base - 2] == 0 &&
        board[base - 3] == 0 && !isAttacked(static_cast<Square>(base - 1), o) &&
        !isAttacked(static_cast<Square>(base - 2), o))
      addMove(king, static_cast<Square>(base - 2), 0, 0, flagCastleLong);
  }
  board[king] = static_cast<PieceCode>(c | kingBit);
}

void generateMoves(Move*& list, uint16_t& count) {
  const Colour c = sideToMove;
  workCount = 0;
  analysePinsAndChecks();
  if (checkCount > 0) {
    generateEvasions();
  } else {
    for (int i = 0; i < pieceCount[c]; ++i) {
      const Square s = pieceList[c][i].square;
      const PieceCode piece = pieceList[c][i].piece;
      const int16_t pin = pinDirection[s];
      if (piece & pawnBit) {
        generatePawnMoves(s);
      } else if (piece & knightBit) {
        if (pin != 0) continue;
        for (const Square* t = knightTargets[s]; *t; ++t) {
          PieceCode p = board[*t];
          if (p == 0)
            addMove(s, *t, 0, 0, 0);
          else if ((p & colourBit) != c)
            addMove(s, *t, p, 0, flagCapture);
        }
      } else if (piece & kingBit) {
        generateKingMoves(s);
      } else {
        if (piece & diagonalSliders) {
          for (int k = 0; k < 4; ++k) {
            if (!allowedByPin(pin, diagonalDir[k])) continue;
            for (const Square* t = diagonalRays[s][k]; *t; ++t) {
              PieceCode p = board[*t];
              if (p == 0) {
                addMove(s, *t, 0, 0, 0);
                continue;
              }
              if ((p & colourBit) != c) addMove(s, *t, p, 0, flagCapture);
              break;
            }
          }
        }
        if (piece & straightSliders) {
          for (int k = 0; k < 4; ++k) {
            if (!allowedByPin(pin, straightDir[k])) continue;
            for (const Square* t = straightRays[s][k]; *t; ++t) {
              PieceCode p = board[*t];
              if (p == 0) {
                addMove(s, *t, 0, 0, 0);
                continue;
              }
              if ((p & colourBit) != c) addMove(s, *t, p, 0, flagCapture);
              break;
            }
          }
        }
      }
    }
  }
  if (lastBestScore < 0) generateKingMoves(kingSquare[c]);
  handOut(list, count);
}

void generateCaptures(Move*& list, uint16_t& count) {
  const Colour c = sideToMove;
  const Colour o = static_cast<Colour>(1 - c);
  workCount = 0;
  if (checkCount >= 3) {
    printf("Error (times in check): %d\n", checkCount);
  } else if (checkCount > 0) {
    generateEvasions();
  } else {
    for (int i = 0; i < pieceCount[c]; ++i) {
      const Square s = pieceList[c][i].square;
      const PieceCode piece = pieceList[c][i].piece;
      const int16_t pin = pinDirection[s];
      if (piece & pawnBit) {
        generatePawnCaptures(s);
      } else if (piece & knightBit) {
        if (pin != 0) continue;
        for (const Square* t = knightTargets[s]; *t; ++t)
          if (isEnemy(board[*t], c)) addMove(s, *t, board[*t], 0, flagCapture);
      } else if (piece & kingBit) {
        board[s] = 0;
        for (int straight = 1; straight >= 0; --straight) {
          for (int k = 0; k < 4; ++k) {
            const int16_t m = straight ? straightDir[k] : diagonalDir[k];
            Square t = straight ? straightRays[s][k][0] : diagonalRays[s][k][0];
            if (t == 0 || !isEnemy(board[t], c)) continue;
            if (-m == checkers[0].direction || -m == checkers[1].direction) continue;
            if (!isAttacked(t, o)) addMove(s, t, board[t], 0, flagCapture);
          }
        }
        board[s] = static_cast<PieceCode>(c | kingBit);
      } else {
        if (piece & diagonalSliders) {
          for (int k = 0; k < 4; ++k) {
            if (!allowedByPin(pin, diagonalDir[k])) continue;
            Square s2;
            PieceCode p;
            if (firstPieceOnRay(8, diagonalRays[s][k], s2, p) && isEnemy(p, c)) addMove(s, s2, p, 0, flagCapture);
          }
        }
        if (piece & straightSliders) {
          for (int k = 0; k < 4; ++k) {
            if (!allowedByPin(pin, straightDir[k])) continue;
            Square s2;
            PieceCode p;
            if (firstPieceOnRay(8, straightRays[s][k], s2, p) && isEnemy(p, c)) addMove(s, s2, p, 0, flagCapture);
          }
        }
      }
    }
  }
  handOut(list, count);
}

void releaseMoveList(Move* list) {
  free(list);
  --allocatedMoveLists;
}

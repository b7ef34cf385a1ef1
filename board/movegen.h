// Legal move generators. Each hands out a list of exactly count moves (none
// when the count is 0, leaving the caller's pointer untouched); the caller
// releases it with releaseMoveList. The lists live on a stack, so they must
// be released in the reverse order of their generation; when the stack is
// nearly full a list is a heap block instead, released the same way.
#pragma once
#include <cstdint>

#include "core/types.h"

// Written by the driver: set while the engine's last best-move score is below
// zero; generateMoves then lists the king's moves a second time at the end.
extern uint8_t repeatKingMoves;

// The lists of one searching thread, written by the generators and by
// releaseMoveList. A fresh record has an empty stack.
constexpr int kStackMoves = 64 * kMaxMoves;
struct MoveLists {
  // The stack the lists are handed out from: each generation writes its
  // moves straight above the lists still in use, and releasing a list pops
  // it (the users release in the reverse order of generation). It holds each
  // record as one 64-bit word in the byte layout of Move, stored as a Move by
  // bit_cast: stores of whole words let the compiler keep the board and the
  // other state in registers, which stores of byte fields would not. The
  // spare byte is the 0 it always holds.
  Move moveStack[kStackMoves];
  uint32_t stackUsed;  // moves of the stack under the lists in use
  // The working array for a generation that finds less than kMaxMoves of
  // room on the stack (a list of kMaxMoves holds every move of any position
  // plus the repeated king moves and the one record written past the
  // count); its moves go out in a heap block of exactly count moves.
  Move workMoves[kMaxMoves];
  uint16_t workCount;
  // The evasion generators of the attack module append Move records here.
  Move evasionMoves[kMaxMoves];
  uint16_t allocatedMoveLists;  // blocks handed out and not yet released
  uint32_t generateCalls;
  uint32_t generatedMoves;
};
extern thread_local constinit MoveLists lists;

void generateMoves(Move*& list, uint16_t& count);
void generateCaptures(Move*& list, uint16_t& count);  // needs analysePinsAndChecks first
void releaseMoveList(Move* list);
// The count generateMoves would hand out (it is counted as a generation), with
// no list written or handed out.
uint16_t countMoves();

// Single-piece appenders to the heap path's working array; nothing calls them, the generators use their own templates.
void generatePawnMoves(Square square);
void generatePawnCaptures(Square square);
void generateKingMoves(Square kingSq);

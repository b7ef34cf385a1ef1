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

extern uint16_t allocatedMoveLists;  // blocks handed out and not yet released
extern uint32_t generateCalls;
extern uint32_t generatedMoves;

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

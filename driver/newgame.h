// The new-game initialisation, and the set-up it shares with "edit", the
// tools and the tests.
#pragma once
#include <cstdint>

// An empty position with the tables every board needs: the keys, drawn from
// the calendar clock and checked (play) or from seed (tools and tests, whose
// node counts must repeat); then the cleared position, the move tables, the
// piece letters and the piece values.
void setUpEmptyBoard();
// The key check's lines: each key that is zero or not unique.
void printKeyClashes();
void setUpEmptyBoard(uint32_t seed);

// Written by the front end: what it shows once a new table is set up
// (nothing when empty).
extern void (*tableSetUpShown)();

// "edit": the transposition table, an empty board, the allocation counters,
// the history counters and the packing tables.
void editInit();
// "new" and a first "go": the settings file, editInit, the initial position
// and the driver's game flags.
void newGameInit();

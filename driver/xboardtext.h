// The xboard front end's words for what the search and the board report:
// thinking lines, the stop notes, the statistics, the table's set-up lines,
// the board diagram, the edit's refusals, the take-back's lines, the move
// input's errors.
#pragma once
#include <cstdint>

#include "board/edit.h"
#include "board/moveinput.h"
#include "search/report.h"
#include "search/tree.h"

// The search's hooks for an xboard or console session.
void installXboardHooks();

// A line of path moves in rows of six eight-column fields.
void printLine(const PathMove* line);
// The thinking line of an iteration (with "post" on).
void printThinkingLine(const IterationReport& report);
void printSearchNotice(SearchNotice notice);
void printSearchStatistics(const SearchStatistics& stats);
void printIllegalTableMove(const Move& move, bool insideTree);
// The lines a new table's set-up shows, after the table was built.
void printTableSetup();
// The board diagram with the side to move, rights, scores and key.
void displayBoard();
// The refusal of a piece text while editing (nothing when it was placed).
void printPlaceResult(PlaceResult result, const char* text);
// "undo" and "remove": argument's plies taken back, a line for each (or the
// error line when there is none).
void takeBack(const char* argument);
// The error line of a move text that played nothing (nothing for one that
// played, or was passed over); sent is the text as the user sent it.
void printMoveInputError(const MoveInput& input, const char* sent);

// The xboard front end's words for what the search reports: thinking lines,
// the stop notes, the statistics, the table's set-up lines.
#pragma once
#include <cstdint>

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

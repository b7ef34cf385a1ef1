// What a search tells whoever started it. The search fills these records and
// hands them to the hooks the active front end installed; it never writes
// text itself, so each protocol words them its own way. A hook left empty
// hears nothing (the tools and most tests).
#pragma once
#include <cstdint>

#include "core/types.h"
#include "search/tree.h"

// One root move's search finished inside an iteration, with its value and
// line: the moment the thinking output shows.
enum ReportBound : uint8_t { reportExact, reportLower, reportUpper };

struct IterationReport {
  int depth;              // the iteration
  int value;              // from the side to move's view, in the search's units
  uint32_t nodes;         // so far in this search, all threads'
  double startSeconds;    // clockSeconds() when the search began
  const PathMove* line;   // the leading line, its first move the root move
  bool shortestMate;      // analysis found the shortest mate
  int lineNumber;         // 1 for the best line; 2 and up for the further lines asked for
  int selDepth;           // the deepest ply below the root reached so far
  ReportBound bound;      // a first root move that failed its window: a bound only
  // The report comes from inside the root move's search: the position is the
  // one after the line's first move (which is legal at the root).
  bool afterFirstMove;
};

// Between iterations: where the search stands, for a front end that shows
// progress (at most about once a second, from the main thread).
struct ProgressReport {
  int depth;
  uint32_t nodes;  // all threads'
  double startSeconds;
  int selDepth;
};

// The root move about to be searched (after the search's first second).
struct RootMoveReport {
  int depth;
  Move move;
  int number;  // from 1, in the root's order
};

enum SearchNotice : uint8_t {
  noticeStartPlyTooBig,    // the game is longer than the table's mate distances allow
  noticeShortestMateStop,  // a mate as short as the iteration: nothing better can come
  noticeBestValueLoses,    // every move loses: searching on changes nothing
};

// The end of a search: counters, and the table's state when it is on.
struct SearchStatistics {
  bool detailed;           // the node, table and generator counters are wanted
  bool tableOn;
  double elapsedSeconds;   // to the end of the last iteration
  uint32_t nodes, interior, leaves, quiescence;
  uint32_t filled, reads, hits, writes, collisions, expectedCollisions;  // detailed and tableOn only
  double fillPercent;
  uint32_t illegalTableMoves;
  uint32_t generatedMoves, generateCalls;
};

struct SearchHooks {
  void (*iteration)(const IterationReport&);
  // An iteration done: every root move searched, or a mate found that
  // nothing can shorten; the report holds the leading move's line and value.
  // Called once per line asked for, best first (the line's number in the
  // report).
  void (*iterationDone)(const IterationReport&);
  void (*progress)(const ProgressReport&);
  void (*rootMove)(const RootMoveReport&);
  void (*notice)(SearchNotice);
  void (*tableRemaining)(uint32_t filled);  // before a search, when the counters are wanted
  void (*statistics)(const SearchStatistics&);
  // A table move failed its sanity check; the hook runs in the node's
  // position, so the move can be read against the board.
  void (*illegalTableMove)(const Move& move, bool insideTree);
};

// Written by the front end before it searches.
extern SearchHooks searchHooks;

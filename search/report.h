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
struct IterationReport {
  int depth;              // the iteration
  int value;              // from the side to move's view, in the search's units
  uint32_t nodes;         // so far in this search
  double startSeconds;    // clockSeconds() when the search began
  const PathMove* line;   // the leading line, its first move the root move
  bool shortestMate;      // analysis found the shortest mate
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
  void (*iterationDone)(const IterationReport&);
  void (*notice)(SearchNotice);
  void (*tableRemaining)(uint32_t filled);  // before a search, when the counters are wanted
  void (*statistics)(const SearchStatistics&);
  // A table move failed its sanity check; the hook runs in the node's
  // position, so the move can be read against the board.
  void (*illegalTableMove)(const Move& move, bool insideTree);
};

// Written by the front end before it searches.
extern SearchHooks searchHooks;

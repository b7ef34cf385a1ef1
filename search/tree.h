// The lines of path moves the search builds, from the thread's pool.
#pragma once
#include <cstdint>

#include "board/movetext.h"
#include "core/types.h"
#include "search/searchstate.h"

// How a record's text stands to the text of its move. The capture-line mark
// shifts the text one place right (losing its seventh character), its
// removal shifts it back and blanks that place: so a promotion letter is
// gone for good once a record has been marked.
enum PathTextForm : uint8_t {
  pathTextPlain = 0,     // the move's text as written
  pathTextMarked = 1,    // "." and the first six characters
  pathTextUnmarked = 2,  // the first six characters and a blank
};

// The text is written only when something reads it (pathMoveText): the
// record keeps what the text depends on at the node where it was set.
struct PathMove {
  Move move;
  PathMove* next;
  TextContext context;  // valid when hasText
  bool hasText;         // set by setPathMoveText; a record without one shows ""
  PathTextForm form;
};

PathMove* newPathMove();  // ends the program when the heap is exhausted
void freeLine(PathMove* line);
// The slot's line cut back to its first record (a new one if it is empty),
// whose move and text are to be set: freeLine and newPathMove without giving
// the first record back and taking it out again.
PathMove* restartLine(PathMove*& slot);
// Gives the thread's whole pool back to the heap (a helper thread at its
// end); no record of it may be in use.
void releasePathPool();

// The record's move and its text context, taken in the node's position
// (before the move is made).
inline void setPathMoveText(PathMove* p, const Move& move) {
  p->move = move;
  p->context = currentTextContext(move);
  p->hasText = true;
  p->form = pathTextPlain;
}
// Writes the record's text, at most 9 characters and a NUL, into out (room for 10).
void pathMoveText(const PathMove* p, char* out);

// The "." mark on the first record of a capture line, and its removal.
inline bool captureLineMarked(const PathMove* line) { return line->form == pathTextMarked; }
inline void markCaptureLine(PathMove* line) { line->form = pathTextMarked; }
inline void unmarkCaptureLine(PathMove* line) { line->form = pathTextUnmarked; }


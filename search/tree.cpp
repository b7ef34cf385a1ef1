/*
 * Supplies the records of the search's lines from a pool held in the thread-local search state.
 * Blocks are carved into records, and freed lines go to a free list that newPathMove draws on
 * first. Memory returns to the heap only through releasePathPool. A record's text is rebuilt on
 * request from its move, context and form.
 */
#include "search/tree.h"

#include <cstdlib>
#include <cstring>

#include "core/fatal.h"

thread_local constinit SearchState search{};

namespace {

constexpr int kBlockRecords = 1024;

}  // namespace

struct PathBlock {
  PathBlock* next;  // keeps every block reachable
  PathMove records[kBlockRecords];
};

void releasePathPool() {
  while (search.blocks != nullptr) {
    PathBlock* next = search.blocks->next;
    free(search.blocks);
    search.blocks = next;
  }
  search.freeRecords = nullptr;
  // With no block left, zero here makes the next newPathMove allocate one instead of indexing a
  // null block.
  search.unusedInBlock = 0;
  search.allocatedPathMoves = 0;
}

PathMove* newPathMove() {
  PathMove* p = search.freeRecords;
  if (p != nullptr) {
    search.freeRecords = p->next;
  } else {
    if (search.unusedInBlock == 0) {
      PathBlock* block = static_cast<PathBlock*>(malloc(sizeof(PathBlock)));
      if (block == nullptr) reportOutOfMemory();
      block->next = search.blocks;
      search.blocks = block;
      search.unusedInBlock = kBlockRecords;
    }
    // Records leave a block from the top: index 1023 first, 0 last.
    p = &search.blocks->records[--search.unusedInBlock];
  }
  ++search.allocatedPathMoves;
  p->move = Move{};
  p->next = nullptr;
  p->hasText = false;
  p->form = pathTextPlain;
  return p;
}

void freeLine(PathMove* line) {
  if (line == nullptr) return;
  // The whole line joins the free list in one piece.
  PathMove* last = line;
  uint16_t count = 1;
  while (last->next != nullptr) {
    last = last->next;
    ++count;
  }
  last->next = search.freeRecords;
  search.freeRecords = line;
  search.allocatedPathMoves = static_cast<uint16_t>(search.allocatedPathMoves - count);
}

PathMove* restartLine(PathMove*& slot) {
  if (slot == nullptr) {
    slot = newPathMove();
  } else {
    freeLine(slot->next);
    slot->next = nullptr;
  }
  return slot;
}

void pathMoveText(const PathMove* p, char* out) {
  // The text as it was written, then the shifts the marks made in place.
  char text[10] = {};
  if (p->hasText) formatMoveTextIn(p->move, p->context, text);
  if (p->form != pathTextPlain) {
    // "abcdefg" becomes ".abcdef" here and "abcdef " once unmarked; a short "abcd" comes back
    // whole, its blank hidden behind the NUL.
    memmove(text + 1, text, 7);
    text[0] = '.';
    text[7] = '\0';
  }
  if (p->form == pathTextUnmarked) {
    memmove(text, text + 1, 6);
    text[6] = ' ';
    text[7] = '\0';
  }
  memcpy(out, text, sizeof text);
}

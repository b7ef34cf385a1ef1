#include "search/tree.h"

#include <cstdlib>
#include <cstring>

#include "core/fatal.h"

uint16_t allocatedPathMoves = 0;

uint8_t stopFlag = 0;
uint16_t startPly = 0;
uint32_t nodeCount = 0, interiorCount = 0, leafCount = 0, nodeCredit = 0, illegalTableMoves = 0, quiesCount = 0;

double searchStartTime = 0.0;
PathMove* rootLines[kMaxMoves];
uint8_t shortestMateFound = 0;

namespace {

// Records come from blocks that are never returned: a freed record goes on
// the free list and is handed out again, so the tree costs no heap call once
// its lines have grown to their size.
constexpr int kBlockRecords = 1024;

struct PathBlock {
  PathBlock* next;  // keeps every block reachable
  PathMove records[kBlockRecords];
};

PathBlock* blocks = nullptr;  // written by newPathMove
PathMove* freeRecords = nullptr;  // written by newPathMove and freeLine
int unusedInBlock = 0;  // records of the newest block never handed out

}  // namespace

PathMove* newPathMove() {
  PathMove* p = freeRecords;
  if (p != nullptr) {
    freeRecords = p->next;
  } else {
    if (unusedInBlock == 0) {
      PathBlock* block = static_cast<PathBlock*>(malloc(sizeof(PathBlock)));
      if (block == nullptr) reportOutOfMemory();
      block->next = blocks;
      blocks = block;
      unusedInBlock = kBlockRecords;
    }
    p = &blocks->records[--unusedInBlock];
  }
  ++allocatedPathMoves;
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
  last->next = freeRecords;
  freeRecords = line;
  allocatedPathMoves = static_cast<uint16_t>(allocatedPathMoves - count);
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

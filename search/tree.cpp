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

PathMove* newPathMove() {
  PathMove* p = static_cast<PathMove*>(malloc(sizeof(PathMove)));
  if (p == nullptr) reportOutOfMemory();
  ++allocatedPathMoves;
  p->text[0] = '\0';
  p->move = Move{};
  p->next = nullptr;
  return p;
}

void freeLine(PathMove* line) {
  if (line == nullptr) return;
  freeLine(line->next);  // the later records first
  free(line);
  --allocatedPathMoves;
}

void markCaptureLine(PathMove* line) {
  // A leading "." shows where the capture search took over; the seventh
  // character (a promotion letter at most) makes room for it.
  char* text = line->text;
  memmove(text + 1, text, 7);
  text[0] = '.';
  text[7] = '\0';
}

void unmarkCaptureLine(PathMove* line) {
  char* text = line->text;
  memmove(text, text + 1, 6);
  text[6] = ' ';
  text[7] = '\0';
}

/*
 * Writes the search's progress and counters to standard output as plain text. A thinking line is
 * put together from shared search state, namely the first root line, the node count and the start
 * time, so these must be current when it is printed. The statistics functions read running totals
 * and guard each division made here against a zero divisor. Nothing here resets a counter.
 */
#include "search/output.h"

#include <cstdio>

#include "board/movegen.h"
#include "board/movetext.h"
#include "core/gamestate.h"
#include "platform/platform.h"
#include "search/transtable.h"
#include "search/tree.h"

void printLine(const PathMove* line) {
  // The count drives both the row breaks and the final padding. With 8 moves the break comes
  // before the seventh, and (6 - 2) % 6 adds 4 blank fields; a full row or a null line adds none.
  int count = 0;
  for (const PathMove* p = line; p != nullptr; p = p->next) {
    if (count > 0 && count % 6 == 0) printf("\n                     ");
    char text[10];
    pathMoveText(p, text);
    printf("%-8s", text);
    ++count;
  }
  // Pad the last row to six fields so every row is equally wide.
  for (int k = (6 - count % 6) % 6; k > 0; --k) printf("        ");
}

// The cast drops the fraction, so 1.239 seconds gives 123. Each call reads the clock again, so the
// two times in one report can differ.
static int elapsedCentiseconds() { return static_cast<int>((clockSeconds() - searchStartTime) * 100.0); }

void printThinkingLine(int depth, int value) {
  if (!postMode) return;
  const bool mateNote = positionEdited && shortestMateFound;
  // A depth outside 1 to 31 is shown as 0.
  const int shownDepth = (depth >= 1 && depth <= 31) ? depth : 0;

  printf("%2d ", shownDepth);
  printf("%d ", value);
  printf("%d ", elapsedCentiseconds());
  printf("%lu ", static_cast<unsigned long>(nodeCount));
  printLine(rootLines[0]);
  if (mateNote) printf(" (%s)", "--> Shortest mate found!");
  printf("\n");

  if (icsMode) {
    printf("tellics whisper kibitz %2d ", shownDepth);
    printf("tellics whisper kibitz %d ", value);
    printf("tellics whisper kibitz %d ", elapsedCentiseconds());
    printf("tellics whisper kibitz %lu ", static_cast<unsigned long>(nodeCount));
    printLine(rootLines[0]);
    printf("\n");
  }
}

void printNodeStatistics(double elapsedSeconds) {
  unsigned long speed = 0;
  // Speed stays 0 when no time has passed.
  if (nodeCount != 0 && elapsedSeconds > 0.0) speed = static_cast<unsigned long>(nodeCount / elapsedSeconds);
  printf("%lu nodes (int:%lu, leaf:%lu, quies:%lu), %lu n/s\n", static_cast<unsigned long>(nodeCount),
         static_cast<unsigned long>(interiorCount), static_cast<unsigned long>(leafCount),
         static_cast<unsigned long>(quiesCount), speed);
}

void printTableStatistics() {
  uint32_t filled = countFilledEntries();
  double hitPercentage = ttReads != 0 ? 100.0 * ttHits / ttReads : 0.0;
  printf("%lu filled (%5.2f%%), %lu reads, %lu hits (%5.2f%%) %lu writes\n", static_cast<unsigned long>(filled),
         fillPercentage(), static_cast<unsigned long>(ttReads), static_cast<unsigned long>(ttHits), hitPercentage,
         static_cast<unsigned long>(ttWrites));
  printf("%lu collisions, %lu expected\n", static_cast<unsigned long>(ttCollisions),
         static_cast<unsigned long>(expectedCollisions(filled + ttCollisions)));
}

void printMoveGenStatistics() {
  // The cast comes before the division to keep the fraction: 70 moves in 20 calls give 3.50.
  double perCall = generateCalls != 0 ? static_cast<double>(generatedMoves) / generateCalls : 0.0;
  printf("%lu moves in %lu times (%5.2f)\n", static_cast<unsigned long>(generatedMoves),
         static_cast<unsigned long>(generateCalls), perCall);
}

void reportIllegalTableMove(const Move& move, bool insideTree) {
  char text[10];
  formatMoveText(move, text);
  printf("Illegal move: %s\n", text);
  if (insideTree) printf("Error (Illegal move): %s\n", text);
}

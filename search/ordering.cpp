#include "search/ordering.h"

#include "board/position.h"

uint16_t historyTable[2][153][153];

bool better(const Move& a, const Move& b) {
  const bool recaptureA = a.to == lastMoveTo;
  const bool recaptureB = b.to == lastMoveTo;
  if (recaptureA != recaptureB) return recaptureA;
  if (!recaptureA) {
    // What a move gains: the promoted piece first, then the piece taken.
    if (a.promotion != b.promotion) return a.promotion > b.promotion;
    if (a.captured != b.captured) return a.captured > b.captured;
  }
  // The cheaper mover first; its colour bit is the same for both moves.
  const PieceCode moverA = board[a.from];
  const PieceCode moverB = board[b.from];
  if (moverA != moverB) return moverA < moverB;
  return historyTable[sideToMove][a.from][a.to] > historyTable[sideToMove][b.from][b.to];
}

void siftDown(Move* list, int start, int last) {
  const Move x = list[start];
  int i = start;
  for (;;) {
    int k = 2 * i + 1;
    if (k > last) break;
    if (k + 1 <= last && better(list[k + 1], list[k])) ++k;
    if (!better(list[k], x)) break;
    list[i] = list[k];
    i = k;
  }
  list[i] = x;
}

void siftDownWorst(Move* list, int start, int last) {
  const Move x = list[start];
  int i = start;
  for (;;) {
    int k = 2 * i + 1;
    if (k > last) break;
    if (k + 1 <= last && better(list[k], list[k + 1])) ++k;
    if (!better(x, list[k])) break;
    list[i] = list[k];
    i = k;
  }
  list[i] = x;
}

void sortRootMoves(Move* list, int count) {
  if (count < 2) return;
  for (int k = count / 2 - 1; k >= 1; --k) siftDownWorst(list, k, count - 1);
  for (int last = count - 1; last >= 1; --last) {
    siftDownWorst(list, 0, last);
    const Move worst = list[0];
    list[0] = list[last];
    list[last] = worst;
  }
}

void addHistory(const Move& move, int depth) {
  if (move.flags & flagCapture) return;
  // 2^(depth mod 32) modulo 65536: results of depth 16 to 31 add nothing.
  uint16_t& counter = historyTable[sideToMove][move.from][move.to];
  counter = static_cast<uint16_t>(counter + ((1u << (static_cast<unsigned>(depth) & 31)) & 0xFFFF));
}

void prepareLazyOrder(Move* list, int count) {
  // Position 0 is left for the first pass, which completes the heap; lists of
  // three or fewer need no building at all.
  if (count > 3)
    for (int k = count / 2 - 1; k >= 1; --k) siftDown(list, k, count - 1);
}

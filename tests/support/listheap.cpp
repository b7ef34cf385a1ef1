#include "tests/support/listheap.h"

#include "search/ordering.h"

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

void prepareLazyOrder(Move* list, int count) {
  // Position 0 is left for the first pass, which completes the heap; lists of
  // three or fewer need no building at all.
  if (count > 3)
    for (int k = count / 2 - 1; k >= 1; --k) siftDown(list, k, count - 1);
}

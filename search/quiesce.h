// Capture search and the leaf evaluation.
#pragma once
#include <cstdint>

#include "search/transtable.h"
#include "search/tree.h"

enum TtInfoKind : uint8_t { ttInfoNone = 0, ttInfoHit = 1, ttInfoProbe = 2 };

struct TtInfo {
  TtInfoKind kind;
  TtHit hit;  // valid when kind is ttInfoHit
};

// What the capture search hands each of its children: probe the table.
inline constexpr TtInfo kTtProbe{ttInfoProbe, TtHit{}};

int16_t evaluateLeaf(TtInfo info);
int16_t quiesce(int16_t alpha, int16_t beta, PathMove*& pvSlot, TtInfo info);

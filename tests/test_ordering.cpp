// Move ordering: the better-than relation, the heaps and the history counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "board/position.h"
#include "search/ordering.h"
#include "search/searchstate.h"
#include "tests/support/engine.h"
#include "tests/support/listheap.h"

namespace {

// White: a pawn on b7 that can promote or take the rook on a8, a queen on a5
// that can take the queen on d8 or the knight on e5, a pawn on d4 and a knight
// on f3 that can take the knight too.
constexpr char kOrderingFen[] = "r2qk3/1P6/8/Q3n3/3P4/5N2/8/4K3 w - - 0 1";

Move mv(const char* from, const char* to, PieceCode captured = 0, PieceCode promotion = 0, uint8_t flags = 0) {
  if (captured) flags |= flagCapture;
  if (promotion) flags |= flagPromotion;
  return Move{squareOf(from), squareOf(to), captured, promotion, flags, 0};
}

TEST(Better, RanksRecapturesGainsMoversAndHistory) {
  ASSERT_TRUE(setUpFen(kOrderingFen));
  memset(search.historyTable, 0, sizeof search.historyTable);
  search.historyTable[White][squareOf("f3")][squareOf("g5")] = 60000;
  search.historyTable[White][squareOf("f3")][squareOf("h4")] = 3;

  const Move pawnTakesKnight = mv("d4", "e5", knightBit);
  const Move knightTakesKnight = mv("f3", "e5", knightBit);
  const Move queenTakesKnight = mv("a5", "e5", knightBit);
  const Move queenTakesQueen = mv("a5", "d8", queenBit);
  const Move queenPromotion = mv("b7", "b8", 0, White | queenBit);
  const Move knightPromotion = mv("b7", "b8", 0, White | knightBit);
  const Move queenPromotionTakesRook = mv("b7", "a8", rookBit, White | queenBit);
  const Move quietQueen = mv("a5", "a6");
  const Move pawnStep = mv("d4", "d5");
  const Move knightToG5 = mv("f3", "g5");
  const Move knightToH4 = mv("f3", "h4");
  const Move knightToH2 = mv("f3", "h2");
  const Move knightToD2 = mv("f3", "d2");

  struct Case {
    const char* name;
    Move a, b;
    const char* lastTo;  // where the opponent's last move landed, or nullptr
    bool aBetter, bBetter;
  };
  const Case kCases[] = {
      {"recapture before a queen capture", pawnTakesKnight, queenTakesQueen, "e5", true, false},
      {"recapture before a promotion", queenTakesKnight, queenPromotionTakesRook, "e5", true, false},
      {"two recaptures: the knight first", knightTakesKnight, queenTakesKnight, "e5", true, false},
      {"quiet promotion before a queen capture", queenPromotion, queenTakesQueen, nullptr, true, false},
      {"promotion with capture before without", queenPromotionTakesRook, queenPromotion, nullptr, true, false},
      {"queen promotion before knight promotion", queenPromotion, knightPromotion, nullptr, true, false},
      {"queen capture before knight capture", queenTakesQueen, queenTakesKnight, nullptr, true, false},
      {"any capture before a quiet move", pawnTakesKnight, quietQueen, nullptr, true, false},
      {"same victim: the pawn first", pawnTakesKnight, knightTakesKnight, nullptr, true, false},
      {"same victim: the knight before the queen", knightTakesKnight, queenTakesKnight, nullptr, true, false},
      {"pawn move before knight move whatever the history", pawnStep, knightToG5, nullptr, true, false},
      {"same piece: the higher history", knightToG5, knightToH4, nullptr, true, false},
      {"same piece and history: neither", knightToH2, knightToD2, nullptr, false, false},
  };
  for (const Case& c : kCases) {
    pos.lastMoveTo = c.lastTo ? squareOf(c.lastTo) : 0;
    EXPECT_EQ(better(c.a, c.b), c.aBetter) << c.name;
    EXPECT_EQ(better(c.b, c.a), c.bBetter) << c.name << " (reversed)";
  }
}

TEST(SiftDown, NeverExchangesEqualMoves) {
  ASSERT_TRUE(setUpFen(kOrderingFen));
  memset(search.historyTable, 0, sizeof search.historyTable);
  pos.lastMoveTo = 0;
  const std::vector<Move> equal = {mv("f3", "h2"), mv("f3", "d2"), mv("f3", "g1"), mv("f3", "h4"), mv("f3", "g5")};
  std::vector<Move> list = equal;
  siftDown(list.data(), 0, static_cast<int>(list.size()) - 1);
  siftDownWorst(list.data(), 0, static_cast<int>(list.size()) - 1);
  for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(sameMove(list[i], equal[i])) << "position " << i;
}

// The moves of a busy middlegame, with history on some quiet moves so that
// every step of the relation decides somewhere.
std::vector<Move> busyList() {
  EXPECT_TRUE(setUpFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
  memset(search.historyTable, 0, sizeof search.historyTable);
  pos.lastMoveTo = squareOf("h3");
  std::vector<Move> moves = legalMoves();
  uint16_t h = 1;
  for (const Move& m : moves)
    if (!(m.flags & flagCapture)) search.historyTable[White][m.from][m.to] = static_cast<uint16_t>((h++ * 7919) % 101);
  return moves;
}

bool samePermutation(std::vector<Move> a, std::vector<Move> b) {
  auto key = [](const Move& m) { return (m.from << 16) | (m.to << 0) | (m.promotion << 8); };
  auto less = [&](const Move& x, const Move& y) { return key(x) < key(y); };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Move& x, const Move& y) { return sameMove(x, y); });
}

TEST(LazyOrder, TakesMovesBestFirst) {
  for (size_t size : {1, 2, 3, 4, 7, 48}) {
    std::vector<Move> list = busyList();
    ASSERT_EQ(list.size(), 48u);
    list.resize(size);
    const std::vector<Move> original = list;
    const int n = static_cast<int>(list.size());
    std::vector<Move> taken;
    prepareLazyOrder(list.data(), n);
    for (int i = n - 1; i >= 0; --i) {
      if (i > 0) siftDown(list.data(), 0, i);
      taken.push_back(list[0]);
      if (i > 0) list[0] = list[i];
    }
    ASSERT_TRUE(samePermutation(taken, original)) << size << " moves";
    for (size_t k = 0; k < taken.size(); ++k)
      for (size_t j = k + 1; j < taken.size(); ++j)
        EXPECT_FALSE(better(taken[j], taken[k]))
            << size << " moves: " << coordinate(taken[j]) << " taken after the worse " << coordinate(taken[k]);
  }
}

// What may change between two takes of a list, as the search below a move
// may change it.
struct TakeChanges {
  bool raiseHistory = false;             // some later quiet moves' counters rise past their equals
  std::mt19937* random = nullptr;        // if set, counters (not with fixed history) and lastMoveTo
  std::vector<Square> lastToChoices{};   // change at random to one of these
};

// Takes the moves of list through the list heap and through a MoveOrder side
// by side and fails at the first step where they differ.
void expectOrderFollowsListHeap(std::vector<Move> list, bool fixedHistory, const TakeChanges& changes,
                                const char* what) {
  const std::vector<Move> generated = list;
  const int n = static_cast<int>(list.size());
  auto order = std::make_unique<MoveOrder>();
  prepareLazyOrder(list.data(), n);
  startMoveOrder(*order, generated.data(), n, fixedHistory);
  for (int i = n - 1; i >= 0; --i) {
    if (i > 0) siftDown(list.data(), 0, i);
    const Move& taken = nextOrderedMove(*order, i);
    ASSERT_TRUE(sameMove(taken, list[0])) << what << ", " << n << " moves, take " << n - i << ": "
                                          << coordinate(taken) << " instead of " << coordinate(list[0]);
    if (changes.raiseHistory)
      for (int k = 1; k <= i; ++k) {
        const Move& m = list[static_cast<size_t>(k)];
        if (!(m.flags & flagCapture) && (k + i) % 3 == 0) search.historyTable[pos.sideToMove][m.from][m.to] += 50;
      }
    if (changes.random != nullptr) {
      std::mt19937& random = *changes.random;
      if (!fixedHistory && random() % 2 == 0) {
        const Move& m = list[random() % list.size()];
        search.historyTable[pos.sideToMove][m.from][m.to] = static_cast<uint16_t>(search.historyTable[pos.sideToMove][m.from][m.to] + random() % 3);
      }
      if (random() % 6 == 0) pos.lastMoveTo = changes.lastToChoices[random() % changes.lastToChoices.size()];
    }
    if (i > 0) list[0] = list[i];
  }
}

TEST(MoveOrder, TakesTheMovesOfTheListHeap) {
  TakeChanges raise;
  raise.raiseHistory = true;
  for (size_t size : {1, 2, 3, 4, 7, 48}) {
    std::vector<Move> list = busyList();
    list.resize(size);
    expectOrderFollowsListHeap(list, false, raise, "history read at every step");
    list = busyList();
    list.resize(size);
    expectOrderFollowsListHeap(list, true, TakeChanges{}, "fixed history");
  }
  // Quiet moves only, one of them far ahead: the first is taken before the
  // heap is built, which must then be the heap it would have been.
  std::vector<Move> quiet;
  for (const Move& m : busyList())
    if (!(m.flags & flagCapture)) quiet.push_back(m);
  search.historyTable[White][quiet[5].from][quiet[5].to] = 60000;
  std::vector<Move> pawnsFirst = quiet;
  std::swap(pawnsFirst[0], pawnsFirst[5]);
  expectOrderFollowsListHeap(quiet, true, TakeChanges{}, "a strictly best quiet move");
  expectOrderFollowsListHeap(pawnsFirst, true, TakeChanges{}, "a strictly best quiet move first");
}

// Random lists from a few movers, targets, victims and counters, so that
// most moves tie with others on rank and counter and the order of equals
// (which the heap's shape decides) is what is compared; lastMoveTo changes
// between takes as in the root's capture search, and with history read at
// every step so do the counters.
TEST(MoveOrder, TakesTheMovesOfTheListHeapOnRandomLists) {
  ASSERT_TRUE(setUpFen(kOrderingFen));
  std::mt19937 random(20261222);
  const Square froms[] = {squareOf("a2"), squareOf("c3"), squareOf("e4"), squareOf("g5"), squareOf("h7")};
  const Square tos[] = {squareOf("b4"), squareOf("d5"), squareOf("f6"), squareOf("h8")};
  const PieceCode movers[] = {White | pawnBit, White | knightBit, White | queenBit, White | kingBit};
  const PieceCode victims[] = {0, 0, pawnBit, knightBit, queenBit};
  const PieceCode promotions[] = {0, 0, 0, 0, 0, 0, White | queenBit, White | knightBit};
  TakeChanges changes;
  changes.random = &random;
  changes.lastToChoices = {0, tos[0], tos[1], tos[2], tos[3]};
  for (int round = 0; round < 3000; ++round) {
    pos.sideToMove = static_cast<Colour>(round % 2);
    for (Square from : froms) pos.board[from] = movers[random() % 4];
    memset(search.historyTable, 0, sizeof search.historyTable);
    for (Square from : froms)
      for (Square to : tos) search.historyTable[pos.sideToMove][from][to] = static_cast<uint16_t>(random() % 3 * (round % 5));
    pos.lastMoveTo = changes.lastToChoices[random() % changes.lastToChoices.size()];
    const size_t size = 1 + static_cast<size_t>(round) % 60;
    std::vector<Move> list;
    for (size_t k = 0; k < size; ++k) {
      const PieceCode captured = victims[random() % 5], promotion = promotions[random() % 8];
      const uint8_t flags = static_cast<uint8_t>((captured ? flagCapture : 0) | (promotion ? flagPromotion : 0));
      list.push_back(Move{froms[random() % 5], tos[random() % 4], captured, promotion, flags, 0});
    }
    const bool fixedHistory = round % 3 != 0;
    expectOrderFollowsListHeap(list, fixedHistory, changes, fixedHistory ? "random, fixed history" : "random, live history");
    if (HasFatalFailure()) return;
  }
}

TEST(SortRootMoves, SortsBestFirst) {
  for (size_t size : {1, 2, 3, 5, 48}) {
    std::vector<Move> list = busyList();
    list.resize(size);
    const std::vector<Move> original = list;
    sortRootMoves(list.data(), static_cast<int>(list.size()));
    ASSERT_TRUE(samePermutation(list, original)) << size << " moves";
    if (size == 1) {
      EXPECT_TRUE(sameMove(list[0], original[0]));
    }
    for (size_t k = 0; k + 1 < list.size(); ++k)
      EXPECT_FALSE(better(list[k + 1], list[k])) << size << " moves, position " << k;
  }
}

TEST(AddHistory, AddsTwoToTheDepthModuloThe16BitCounter) {
  ASSERT_TRUE(setUpFen(kOrderingFen));
  struct Case {
    int depth;
    uint8_t flags;
    uint16_t before, after;
  };
  constexpr Case kCases[] = {
      {0, 0, 0, 1},
      {3, 0, 0, 8},
      {15, 0, 0, 32768},
      {16, 0, 5, 5},  // 2^16 wraps to nothing
      {20, 0, 5, 5},
      {31, 0, 5, 5},
      {32, 0, 0, 1},  // depth taken modulo 32
      {35, 0, 0, 8},
      {15, 0, 40000, 7232},  // the counter wraps at 65536
      {3, flagCapture, 0, 0},
      {3, flagCapture | flagPromotion, 0, 0},
      {3, flagEnPassant | flagCapture, 0, 0},
      {3, flagPromotion, 0, 8},
      {3, flagCastleShort, 0, 8},
      {3, flagDoublePush, 0, 8},
  };
  const Square from = squareOf("d4"), to = squareOf("d5");
  for (const Case& c : kCases) {
    search.historyTable[White][from][to] = c.before;
    addHistory(Move{from, to, 0, 0, c.flags, 0}, c.depth);
    EXPECT_EQ(search.historyTable[White][from][to], c.after) << "depth " << c.depth << " flags " << int{c.flags};
  }
  // The counter belongs to the side to move.
  pos.sideToMove = Black;
  search.historyTable[Black][from][to] = 0;
  search.historyTable[White][from][to] = 0;
  addHistory(Move{from, to, 0, 0, 0, 0}, 2);
  EXPECT_EQ(search.historyTable[Black][from][to], 4);
  EXPECT_EQ(search.historyTable[White][from][to], 0);
}

}  // namespace

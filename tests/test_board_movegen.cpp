// Legal move generation: pins, checks, en passant, castling, order, lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/position.h"
#include "tests/support/engine.h"

namespace {

// Checks legal move generation on small positions: which moves appear, in what order, how checks
// and pins are analysed, and how the memory of the lists is handled. Most tests set up a FEN,
// generate the moves and compare their coordinate texts; others call the generators directly and
// follow the counters in lists. The capture generator and the king test are run after
// analysePinsAndChecks, whose result they work from. Whoever receives a list with a count above
// zero has to release it, and repeatKingMoves is shared, so a test that sets it puts it back to 0.
std::vector<std::string> texts(const std::vector<Move>& moves) {
  std::vector<std::string> out;
  for (const Move& m : moves) out.push_back(coordinate(m));
  return out;
}

// An exact match of the whole text, so a promotion is found only with its letter: "e7e8" does not
// match "e7e8q".
bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

struct PresenceCase {
  const char* name;
  const char* fen;
  const char* move;
  bool legal;
};

// Each idea comes with a counterpart that differs in one detail. In en passant two pawns leave the
// rank at once: with king a5, pawns d5 and e5 and rook h5 neither pawn is pinned alone, yet d5e6
// exposes the king, and a bishop on b5 makes it legal. The capture may also remove a checker that
// does not stand on the target square, as e4d3 does with the pawn on d4. Long castling is allowed
// with b1 attacked, since the king never crosses it, but not with b1 occupied.
constexpr PresenceCase kPresence[] = {
    // Pins.
    {"bishop pinned on the file cannot move", "4r2k/8/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false},
    {"rook pinned on the file moves along it", "4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5", true},
    {"rook pinned on the file captures the pinner", "4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2e8", true},
    {"rook pinned on the file cannot leave it", "4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", false},
    {"pinned knight cannot move", "4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", false},
    {"diagonal pin: capture the pinner", "7k/8/8/8/8/2b5/3B4/4K3 w - - 0 1", "d2c3", true},
    {"diagonal pin: no move off the diagonal", "7k/8/8/8/8/2b5/3B4/4K3 w - - 0 1", "d2e3", false},
    {"pawn pinned on the file still pushes", "4r2k/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", true},
    {"pawn pinned on a diagonal captures the pinner", "7k/8/8/8/8/5b2/4P3/3K4 w - - 0 1", "e2f3", true},
    {"pawn pinned on a diagonal cannot push", "7k/8/8/8/8/5b2/4P3/3K4 w - - 0 1", "e2e3", false},
    // En passant along the rank.
    {"en passant would open the rank", "7k/8/8/K2Pp2r/8/8/8/8 w - e6 0 1", "d5e6", false},
    {"en passant with the rook elsewhere", "7k/7r/8/K2Pp3/8/8/8/8 w - e6 0 1", "d5e6", true},
    {"en passant, queen on the other side", "8/8/8/8/k2pP2Q/8/8/7K b - e3 0 1", "d4e3", false},
    {"en passant, own piece shields the rank", "7k/8/8/KB1Pp2r/8/8/8/8 w - e6 0 1", "d5e6", true},
    {"en passant takes the checking pawn", "8/8/8/2k5/3Pp3/8/8/7K b - d3 0 1", "e4d3", true},
    // Castling.
    {"short castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true},
    {"long castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true},
    {"long castling with b1 attacked", "1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", "e1c1", true},
    {"long castling with b8 attacked", "r3k2r/8/8/8/8/8/8/1R2K2R b Kkq - 0 1", "e8c8", true},
    {"long castling through attacked c1", "2r1k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", "e1c1", false},
    {"long castling through attacked d1", "3rk2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", "e1c1", false},
    {"long castling with b1 occupied", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", "e1c1", false},
    {"short castling through attacked f1", "r3kr2/8/8/8/8/8/8/R3K2R w KQq - 0 1", "e1g1", false},
    {"short castling onto attacked g1", "r3k1r1/8/8/8/8/8/8/R3K2R w KQq - 0 1", "e1g1", false},
    {"no castling out of check", "r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", "e1g1", false},
    {"no castling without the right", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1g1", false},
    // King safety.
    {"king takes an unprotected adjacent checker", "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1e2", true},
    {"king cannot take a protected checker", "4k3/8/8/8/8/2n5/4r3/4K3 w - - 0 1", "e1e2", false},
    {"king cannot step back along the checking rank", "4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1f1", false},
    {"king steps off the checking rank", "4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1e2", true},
    {"king cannot step next to the other king", "8/8/8/8/8/4k3/8/4K3 w - - 0 1", "e1e2", false},
    {"king cannot step onto a pawn-guarded square", "4k3/8/8/8/8/8/3p4/5K2 w - - 0 1", "f1e1", false},
    // Interpositions and captures in check.
    {"block a rook check", "4k3/8/8/8/8/8/1R6/r3K3 w - - 0 1", "b2b1", true},
    {"capture the checker", "4k3/8/8/8/8/8/R7/r3K3 w - - 0 1", "a2a1", true},
    {"pawn pinned on the diagonal cannot push", "4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1", "d2d4", false},
    {"block with a pawn step", "4k3/8/8/b7/8/8/2P5/4K3 w - - 0 1", "c2c3", true},
    {"block with a pawn double step", "4k3/8/8/b7/8/8/1P6/4K3 w - - 0 1", "b2b4", true},
    {"no double step over a piece", "4k3/8/8/b7/8/1N6/1P6/4K3 w - - 0 1", "b2b4", false},
    {"pawn not on the line does not move in check", "4k3/8/8/b7/8/8/P7/4K3 w - - 0 1", "a2a3", false},
    {"block a queen check with a pawn step", "4k3/8/8/8/7q/8/6P1/4K3 w - - 0 1", "g2g3", true},
    {"promotion blocking a check", "1r5k/P7/8/8/8/8/8/1K6 w - - 0 1", "a7b8n", true},
    {"promotion onto the line between", "K6r/1P6/8/8/8/8/8/7k w - - 0 1", "b7b8q", true},
};

TEST(MoveGen, LegalityCases) {
  for (const PresenceCase& c : kPresence) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    // Looking in the complete list tests both directions: a legal move that is missing and an
    // illegal one that slipped in.
    EXPECT_EQ(contains(texts(legalMoves()), c.move), c.legal) << c.name;
  }
}

TEST(MoveGen, PinAndCheckAnalysis) {
  ASSERT_TRUE(setUpFen("4r2k/8/8/8/8/8/4B3/4K3 w - - 0 1"));
  analysePinsAndChecks();
  // The pin is stored on the square of the pinned piece as the step along its line. One rank is 16
  // squares, so a pin on the file reads 16. A pinned piece is no check, hence the count of 0.
  EXPECT_EQ(pins.pinDirection[squareOf("e2")], 16);
  EXPECT_EQ(pins.checkCount, 0);

  struct CheckCase {
    const char* name;
    const char* fen;
    int count;
    // The step along the line of the first checker, or 0 for a knight or pawn, whose check cannot
    // be blocked.
    int16_t direction0;
  };
  // From e1 (37) to a5 (97) the distance is 60, four steps of 15, which gives the bishop's
  // direction. In the double check the rook has to come first although the knight stands nearer,
  // so entry 0 holds the slider.
  const CheckCase checks[] = {
      {"knight check", "4k3/8/8/8/8/3n4/8/4K3 w - - 0 1", 1, 0},
      {"pawn check", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", 1, 0},
      {"rook on the file", "4k3/8/8/8/4r3/8/8/4K3 w - - 0 1", 1, 16},
      {"bishop on the diagonal", "4k3/8/8/b7/8/8/8/4K3 w - - 0 1", 1, 15},
      {"double check, slider first", "4k3/8/8/8/4r3/3n4/8/4K3 w - - 0 1", 2, 16},
  };
  for (const CheckCase& c : checks) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    analysePinsAndChecks();
    EXPECT_EQ(pins.checkCount, c.count) << c.name;
    EXPECT_EQ(pins.checkers[0].direction, c.direction0) << c.name;
  }
}

TEST(MoveGen, EvasionListsHoldOnlyEvasions) {
  // Knight check: captures of the knight and king moves only.
  ASSERT_TRUE(setUpFen("4k3/8/8/8/8/3n4/2Q5/R3KB2 w Q - 0 1"));
  for (const Move& m : legalMoves())
    EXPECT_TRUE(m.from == squareOf("e1") || m.to == squareOf("d3")) << coordinate(m);
  // Double check: king moves only.
  ASSERT_TRUE(setUpFen("4k3/8/8/8/4r3/3n4/8/R3K3 w Q - 0 1"));
  // The list must not be empty, or the loop below would pass without looking at a single move.
  std::vector<Move> moves = legalMoves();
  EXPECT_FALSE(moves.empty());
  for (const Move& m : moves) EXPECT_EQ(m.from, squareOf("e1")) << coordinate(m);
}

// Three checkers (edited positions only): the king's moves, as in a double
// check, from both generators (the capture generator gives all evasions).
TEST(MoveGen, ThreeCheckersLeaveTheKingsMoves) {
  struct Case {
    const char* name;
    const char* fen;
    std::vector<std::string> moves;
  };
  // In the second case the rook on e2 gives check from the next square and nothing guards it, so
  // e1e2 is added to the two side steps. In the third, White's own pieces fill d1, f1 and f2,
  // while d2 and e2 are covered.
  const Case cases[] = {
      {"rook, bishop and knight", "4r2k/8/8/8/1b6/3n4/8/4K3 w - - 0 1", {"e1d1", "e1f1"}},
      {"the rook next to the king is taken", "7k/8/8/8/1b6/3n4/4r3/4K3 w - - 0 1", {"e1d1", "e1e2", "e1f1"}},
      {"mate", "4r2k/8/8/8/1b6/3n4/5P2/3RKN2 w - - 0 1", {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    std::vector<std::string> all = texts(legalMoves());
    // Sorted because the expected texts are in alphabetical order; the order of generation is
    // tested on its own below.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, c.moves) << c.name;

    // generateCaptures relies on the pins and checks found for the present position, so the
    // analysis is run again directly before it. generateMoves is called elsewhere without this
    // step.
    analysePinsAndChecks();
    EXPECT_EQ(pins.checkCount, 3) << c.name;
    Move* list = nullptr;
    uint16_t count = 0;
    generateCaptures(list, count);
    std::vector<std::string> captures;
    for (uint16_t i = 0; i < count; ++i) captures.push_back(coordinate(list[i]));
    if (count > 0) releaseMoveList(list);
    std::sort(captures.begin(), captures.end());
    // e1d1 captures nothing and still has to be in this list: in check the capture generator may
    // not stop at captures, or an evasion would be lost.
    EXPECT_EQ(captures, c.moves) << c.name;
  }
}

TEST(MoveGen, GenerationOrder) {
  setUpBoard();
  // Knights come before pawns, the pawns go from the a-file to the h-file, and the single step
  // precedes the double one. Input that fits several moves takes the first, so this order decides
  // what a short text such as "e2" plays.
  const std::vector<std::string> initial = {
      "b1c3", "b1a3", "g1h3", "g1f3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
      "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
  EXPECT_EQ(texts(legalMoves()), initial);

  ASSERT_TRUE(setUpFen("3r3k/4P3/8/8/8/8/8/K7 w - - 0 1"));
  std::vector<Move> pawnMoves;
  for (const Move& m : legalMoves())
    if (m.from == squareOf("e7")) pawnMoves.push_back(m);
  // The queen leads each group, so a promotion typed without a letter becomes a queen. Pushes come
  // before captures.
  const std::vector<std::string> promotions = {"e7e8q", "e7e8n", "e7e8r", "e7e8b",
                                               "e7d8q", "e7d8n", "e7d8r", "e7d8b"};
  EXPECT_EQ(texts(pawnMoves), promotions);
  ASSERT_EQ(pawnMoves.size(), 8u);
  EXPECT_EQ(pawnMoves[0].flags, flagPromotion);
  // Entry 4 is e7d8q, the first of the four that capture. Flags combine, so a promotion has to be
  // tested by its bit and not by equality.
  EXPECT_EQ(pawnMoves[4].flags, flagPromotion | flagCapture);
  EXPECT_EQ(pawnMoves[4].captured, rookBit);

  ASSERT_TRUE(setUpFen("7k/8/8/K2Pp3/8/8/8/8 w - e6 0 1"));
  Move ep = findMove("d5e6");
  EXPECT_EQ(ep.flags, flagCapture | flagEnPassant);
  // The captured piece is named although the target square e6 is empty; reading the board there
  // would give nothing.
  EXPECT_EQ(ep.captured, pawnBit);
}

TEST(MoveGen, LosingScoreRepeatsKingMoves) {
  ASSERT_TRUE(setUpFen("4k3/8/8/8/8/8/3P4/4K3 w - - 0 1"));
  repeatKingMoves = 0;
  std::vector<std::string> normal = texts(legalMoves());
  repeatKingMoves = 1;
  std::vector<std::string> losing = texts(legalMoves());
  repeatKingMoves = 0;
  std::vector<std::string> expected = normal;
  for (const std::string& t : normal)
    if (t.compare(0, 2, "e1") == 0) expected.push_back(t);
  EXPECT_EQ(losing, expected);
  // The king on e1 can go to d1, e2, f2 and f1, while its own pawn blocks d2. These four moves
  // appear a second time at the end, in their first order, so the list may hold duplicates while
  // the flag is set.
  EXPECT_EQ(losing.size(), normal.size() + 4);
}

TEST(MoveGen, ListsAreExactBlocksAndCounted) {
  setUpBoard();
  const uint16_t before = lists.allocatedMoveLists;
  const uint32_t calls = lists.generateCalls;
  const uint32_t generated = lists.generatedMoves;
  Move* list = nullptr;
  uint16_t count = 0;
  generateMoves(list, count);
  EXPECT_EQ(count, 20);
  EXPECT_EQ(lists.allocatedMoveLists, before + 1);
  releaseMoveList(list);
  EXPECT_EQ(lists.allocatedMoveLists, before);

  // No captures in the initial position: no block, pointer left alone.
  Move sentinel{};
  // Pointing at a real object shows whether the generator writes the pointer. With a count of 0 it
  // must not, and there is nothing to release.
  Move* untouched = &sentinel;
  analysePinsAndChecks();
  generateCaptures(untouched, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(untouched, &sentinel);
  EXPECT_EQ(lists.allocatedMoveLists, before);
  // The full generation and the capture generation each count as one call, even though the second
  // found nothing. Only the 20 moves of the first are added to the total.
  EXPECT_EQ(lists.generateCalls, calls + 2);
  EXPECT_EQ(lists.generatedMoves, generated + 20);

  // Mate: no legal move, no block.
  ASSERT_TRUE(setUpFen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"));
  untouched = &sentinel;
  generateMoves(untouched, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(untouched, &sentinel);
}

TEST(MoveGen, ListsStackInOrderAndSpillToTheHeap) {
  // The 218-move position fills the stack after a few hundred live lists;
  // the later ones must be separate blocks with the same moves.
  ASSERT_TRUE(setUpFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1"));
  const uint16_t before = lists.allocatedMoveLists;
  std::vector<Move*> held;
  // 0 stands for no spill yet, which works because list 0 has no predecessor to be compared with.
  size_t firstSpilled = 0;
  for (size_t k = 0; k < 400; ++k) {
    Move* list = nullptr;
    uint16_t count = 0;
    generateMoves(list, count);
    ASSERT_EQ(count, 218) << k;
    if (k > 0) {
      ASSERT_EQ(memcmp(list, held[0], sizeof(Move) * count), 0) << k;
      // Stacked lists touch: a list starts where the one before it ended, 218 moves further on.
      // The first gap marks the point where the stack was full.
      const bool adjacent = list == held[k - 1] + count;
      if (firstSpilled == 0 && !adjacent) firstSpilled = k;
      // Once spilled, every later list is its own block.
      if (firstSpilled != 0) {
        EXPECT_FALSE(adjacent) << k;
      }
    }
    held.push_back(list);
  }
  // This asks for two things at once: a spill did happen within the 400 lists, and more than ten
  // lists were stacked before it.
  EXPECT_GT(firstSpilled, 10u);
  EXPECT_EQ(lists.allocatedMoveLists, before + 400);
  // The lists go back newest first, the reverse of the order in which they were stacked.
  for (size_t k = held.size(); k-- > 0;) releaseMoveList(held[k]);
  EXPECT_EQ(lists.allocatedMoveLists, before);

  // Released lists are reused from the bottom: the next list takes the
  // first one's place, one generated on top of it the place just above.
  Move* again = nullptr;
  uint16_t count = 0;
  generateMoves(again, count);
  EXPECT_EQ(again, held[0]);
  Move* above = nullptr;
  uint16_t aboveCount = 0;
  generateMoves(above, aboveCount);
  EXPECT_EQ(above, again + count);
  releaseMoveList(above);
  Move* reused = nullptr;
  generateMoves(reused, aboveCount);
  // After the upper list is released its place is free at once, while the lower list is still live
  // and keeps its own.
  EXPECT_EQ(reused, above);
  releaseMoveList(reused);
  releaseMoveList(again);
  EXPECT_EQ(lists.allocatedMoveLists, before);
}

TEST(MoveGen, CountMatchesTheList) {
  // Quiet positions, checks, double check, pins, en passant, promotions and
  // castling, with and without the repeated king moves.
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "8/8/8/2k5/3Pp3/8/8/7K b - d3 0 1",
      "4k3/8/8/b7/8/8/2P5/4K3 w - - 0 1",
      "4k3/8/8/8/1b6/8/4r3/4K3 w - - 0 1",
      "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",
      // En passant by two pawns, by a pinned pawn off and along its line,
      // and one that would open the rank to a rook.
      "8/8/8/8/2pPp3/8/8/k6K b - d3 0 1",
      "k6K/8/8/8/3Pp3/8/8/7B b - d3 0 1",
      "k6K/8/8/8/4pP2/8/8/7B b - f3 0 1",
      "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",
  };
  // Both settings are run because the count has to include the repeated king moves whenever the
  // list does.
  for (const uint8_t repeat : {0, 1}) {
    repeatKingMoves = repeat;
    for (const char* fen : fens) {
      ASSERT_TRUE(setUpFen(fen)) << fen;
      Move* list = nullptr;
      uint16_t count = 0;
      generateMoves(list, count);
      if (count > 0) releaseMoveList(list);
      // The counters are read after the list has been released, so the differences below belong to
      // countMoves alone.
      const uint16_t live = lists.allocatedMoveLists;
      const uint32_t calls = lists.generateCalls;
      const uint32_t generated = lists.generatedMoves;
      // The value is turned into an int for the message; a uint8_t would be printed as a
      // character.
      EXPECT_EQ(countMoves(), count) << fen << " repeat " << int{repeat};
      EXPECT_EQ(lists.allocatedMoveLists, live) << fen;
      // Counting allocates no list but moves the statistics as generating would: one call, and as
      // many moves as it counted.
      EXPECT_EQ(lists.generateCalls, calls + 1) << fen;
      EXPECT_EQ(lists.generatedMoves, generated + count) << fen;
    }
  }
  repeatKingMoves = 0;
}

TEST(MoveGen, CrowdedPositionFitsTheList) {
  // 218 legal moves, the most known for a legal position, and an edited
  // position with 15 queens and a losing score (king moves twice).
  ASSERT_TRUE(setUpFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1"));
  EXPECT_EQ(legalMoves().size(), 218u);
  ASSERT_TRUE(setUpFen("Q1Q1Q1Q1/8/1Q1Q1Q1Q/8/Q1Q1Q1Q1/8/1Q1Q1Q2/K6k w - - 0 1"));
  const std::vector<Move> normal = legalMoves();
  EXPECT_EQ(normal.size(), 203u);
  repeatKingMoves = 1;
  const size_t kingMoves = std::count_if(normal.begin(), normal.end(),
                                         [](const Move& m) { return m.from == squareOf("a1"); });
  // The king on a1 can go to a2 and b1, since a queen of its own stands on b2. That makes 203 + 2
  // = 205 moves.
  EXPECT_EQ(legalMoves().size(), normal.size() + kingMoves);
  repeatKingMoves = 0;
}

TEST(MoveGen, EnemyKingIsNeverTaken) {
  // Edited positions only: the side to move could reach the enemy king.
  const PresenceCase cases[] = {
      {"king next to king", "8/8/8/8/8/3Q4/4k3/4K3 w - - 0 1", "e1e2", false},
      {"queen on the open file", "4k3/8/8/8/4Q3/2N5/8/4K3 w - - 0 1", "e4e8", false},
      {"pawn next to the king", "8/8/8/8/8/5k2/4P3/4K3 w - - 0 1", "e2f3", false},
      {"knight", "8/8/8/8/8/5k2/8/4N1K1 w - - 0 1", "e1f3", false},
      {"queen stops at the king", "4k3/8/8/8/4Q3/2N5/8/4K3 w - - 0 1", "e4e7", true},
  };
  for (const PresenceCase& c : cases) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    EXPECT_EQ(contains(texts(legalMoves()), c.move), c.legal) << c.name;
  }
}

TEST(MoveGen, KingHasLegalMove) {
  struct KingCase {
    const char* name;
    const char* fen;
    bool expected;
  };
  // Only moves of the king count. In the boxed-in position other white pieces can move, and the
  // answer is still false.
  const KingCase cases[] = {
      {"back-rank mate", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", false},
      {"stalemated king", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false},
      {"king can capture the checker", "6k1/5ppp/8/8/8/8/8/5rK1 w - - 0 1", true},
      {"boxed in by own pieces", "4k3/8/8/8/8/8/3PPP2/3QKB2 w - - 0 1", false},
      {"free king", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
  };
  for (const KingCase& c : cases) {
    ASSERT_TRUE(setUpFen(c.fen)) << c.name;
    // The test for king moves reads the checks and pins of the present position, so the analysis
    // has to come first.
    analysePinsAndChecks();
    EXPECT_EQ(kingHasLegalMove(), c.expected) << c.name;
    // The search may disturb the king's square while it tries others, so the board is checked for
    // both answers.
    EXPECT_EQ(pos.board[pos.kingSquare[pos.sideToMove]], kingBit | pos.sideToMove) << c.name << ": king put back";
  }
}

}  // namespace

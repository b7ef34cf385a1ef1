// The transposition table: start-up, its block, packing round trip, mate
// distances, depth limit, keep methods, probe reads and the statistics helpers.
#include <gtest/gtest.h>

#include <cstdint>

#include "board/position.h"
#include "config/settings.h"
#include "driver/newgame.h"
#include "driver/tablesetup.h"
#include "driver/state.h"
#include "platform/platform.h"
#include "search/node.h"
#include "driver/xboardtext.h"
#include "search/transtable.h"
#include "search/threads.h"
#include "tests/support/engine.h"
#include "tests/support/search_fixture.h"

namespace {

constexpr char kInitial[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Keys that share their index bits (the low 15 of a 2^16 table) but differ above.
uint64_t collidingKey(uint32_t n) {
  // n enters from bit 20 up, clear of the 15 index bits, so every n maps to slot 0x1234: n = 1
  // gives 0x00101234.
  const uint32_t lo = 0x1234u | (n << 20);
  // The factor is odd, so different n give different upper halves; the product wraps at 32 bits,
  // and n = 1 gives 0x3C6EF372. Without this difference the probes could not tell the colliding
  // entries apart.
  const uint32_t hi = 0x9E3779B9u * (n + 1);
  return (uint64_t{hi} << 32) | lo;
}

// The zeros in third to fifth place mean no captured piece, no promotion piece and no flags; the
// special moves further down fill these in themselves.
Move quiet(const char* from, const char* to) { return Move{squareOf(from), squareOf(to), 0, 0, 0, 0}; }

// One probe's outcome. The hit counts only when found is true; before the probe it is all zero.
struct Probe {
  bool found;
  TtHit hit;
};
Probe probe(uint64_t key) {
  Probe p{};
  // Each call also moves the search counters, so a test that compares ttReads or ttHits has to
  // count its own probes.
  p.found = ttProbe(key, p.hit);
  return p;
}

// Runs each test on a table of 2^16 entries split into two levels of 2^15. The entry for slot i of
// the first level has its second-level partner at i + 32768.
class TransTable : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(setUpSearch(kInitial)); }
  // The position and the thread state are globals that outlive the test, so both are reset for
  // whatever runs next.
  void TearDown() override {
    freshThreadState();
    pos = Position{};
  }
};

TEST(TransTableStartUp, DefaultSizeLinesAndLevels) {
  ASSERT_TRUE(setUpFen(kInitial));
  // With no size requested the start-up code picks its own, which the expected text shows as 19
  // bits.
  settings.requestedTtBits = 0;
  settings.useNew = settings.useBigAll = settings.useDeep = settings.useOld = 0;
  settings.useBig1 = 1;
  const std::string out = capturedOutput([] {
    initTransTable();
    printTableSetup();
  });
  EXPECT_EQ(out,
            "Choosing default transpo 1\n"
            "Choosing default ref 1\n"
            "Choosing default nrTtBits 19\n"
            "Choosing default twoLevelTable 1\n"
            "Choosing default ttValue 1\n"
            "Choosing default ttMove 1\n"
            "Choosing default timeStamp 1\n"
            "Choosing default useFlag 1\n"
            "\nSettings\n"
            "--------\n"
            "Refutation table   : true\n"
            "Transposition table: true\n"
            "\nClearing entries with age 721 ply\n"
            "Keepmethod   : Big1\n"
            "TwoLevelTable: true\n"
            "UseTtValue   : true\n"
            "UseTtMove    : true\n"
            "useFlag      : true\n"
            "timeStamp    : true\n"
            "Initializing transposition table (524288 entries * 20) --> 10485760 bytes\n");
  // After start-up nrTtBits describes one level, not the whole table: 19 bits chosen, less one for
  // the two levels, leaves 2^18 entries in each and 524288 together.
  EXPECT_EQ(nrTtBits, 18);
  EXPECT_EQ(countFilledEntries(), 0u);

  // The second level starts at entry 2^18: a colliding key lands there.
  buildPackingTables();
  // The low 18 bits of both keys are 0x1234; they differ at bits 18 and 19, just above the index.
  // An index of 19 bits would send a to 0x41234 and b to 0x1234, and they would not collide.
  const uint64_t a = (uint64_t{7} << 32) | 0x00041234u, b = (uint64_t{8} << 32) | 0x00081234u;
  ttStore(a, 3, boundExact, 10, quiet("g1", "f3"), 100);
  ttStore(b, 3, boundExact, 20, quiet("b1", "c3"), 50);
  // The low two bits of lockWord hold the bound and are non-zero in a filled entry. b has 50 nodes
  // against a's 100, so under Big1 it goes to the second level.
  EXPECT_NE(transTable[0x1234u + 262144u].lockWord & 3, 0u);
}

TEST(TransTableStartUp, NewAndClearedTablesAreEmpty) {
  // Every slot of both levels taken before each step, so that any survivor
  // shows: a new game keeps the size, "memory" changes it.
  struct Case {
    const char* step;
    int bits;  // 0: cleared in place
  };
  constexpr Case kCases[] = {{"same size", 16}, {"larger", 17}, {"cleared", 0}, {"smaller", 16}, {"cleared", 0}};
  ASSERT_TRUE(setUpFen(kInitial));
  settings.requestedTtBits = 16;
  capturedOutput([] { initTransTable(); });
  for (const Case& c : kCases) {
    // Taken before the step, because initTransTable may change nrTtBits. Twice one level covers
    // both: with 15 bits, 2 << 15 = 65536 entries.
    const uint32_t before = uint32_t{2} << nrTtBits;
    // A bound alone is enough to make an entry count as filled.
    for (uint32_t i = 0; i < before; ++i) transTable[i].lockWord = boundExact;
    if (c.bits != 0) {
      settings.requestedTtBits = c.bits;
      capturedOutput([] { initTransTable(); });
    } else {
      clearTransTable();
    }
    EXPECT_EQ(countFilledEntries(), 0u) << c.step << ", 2^" << nrTtBits + 1 << " entries";
  }
  settings.requestedTtBits = 0;
}

TEST(TransTableStartUp, LargeBlockIsZeroAlignedAndWritableToItsEnd) {
  constexpr size_t kHugePage = size_t{2} << 20;
  // Sizes about a 2 MB boundary, and the default table's twice, each block
  // written at both ends before its release: a block handed out again must
  // be zero all the same.
  constexpr size_t kSizes[] = {1, kHugePage - 1, kHugePage, kHugePage + 1, size_t{20} << 19, size_t{20} << 19};
  for (size_t bytes : kSizes) {
    auto* block = static_cast<unsigned char*>(allocateLargeBlock(bytes));
    ASSERT_NE(block, nullptr) << bytes;
#ifdef __linux__
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePage, 0u) << bytes;
#endif
    // Counted first and checked once, so a dirty block gives one failure instead of millions.
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes; ++i) nonZero += block[i] != 0;
    EXPECT_EQ(nonZero, 0u) << bytes;
    // For a size of 1 both ends are the same byte.
    block[0] = block[bytes - 1] = 1;
    releaseLargeBlock(block, bytes);
  }
}

TEST(TransTableStartUp, TooSmallTableEndsTheProcess) {
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
  // setting is changed in the parent, though, and has to be put back afterwards.
  settings.requestedTtBits = 7;  // B - 1 = 6 index bits cannot hold the depth field
  EXPECT_EXIT(setUpTransTable(), testing::ExitedWithCode(0), "");
  settings.requestedTtBits = 0;
}

TEST(TransTableStartUp, KeepMethodFromSettingsByPriority) {
  struct Case {
    int useNew, useBig1, useBigAll, useDeep, useOld;
    uint8_t before, expected;
  };
  constexpr Case kCases[] = {
      {1, 1, 0, 0, 0, keepOld, keepNew},    // New wins over Big1
      {0, 1, 0, 1, 0, keepNew, keepBig1},   // Deep alone does not beat the default Big1
      {0, 0, 0, 1, 0, keepNew, keepDeep},   // unless Big1 is turned off
      {0, 0, 1, 1, 1, keepNew, keepBigAll},
      {0, 0, 0, 0, 1, keepNew, keepOld},
      {0, 0, 0, 0, 0, keepDeep, keepDeep},  // nothing chosen: stays
  };
  settings.requestedTtBits = 16;
  for (const Case& c : kCases) {
    settings.useNew = c.useNew, settings.useBig1 = c.useBig1, settings.useBigAll = c.useBigAll,
    settings.useDeep = c.useDeep, settings.useOld = c.useOld;
    // Starts from a method other than the expected one, so that a pass proves the settings were
    // applied. The last row starts from the expected method because there nothing may change.
    keepMethod = c.before;
    capturedOutput([] { initTransTable(); });
    EXPECT_EQ(keepMethod, c.expected) << "New " << c.useNew << " Big1 " << c.useBig1 << " BigAll " << c.useBigAll
                                      << " Deep " << c.useDeep << " Old " << c.useOld;
  }
  // The settings are global: later tests count on Big1 being the method in force.
  settings.useNew = settings.useBigAll = settings.useDeep = settings.useOld = 0;
  settings.useBig1 = 1;
}

// The moves need not be playable in the position: d1 takes d8 passes through White's own pawn and
// must still come back whole. The rows reach the ends of the depth field, 0 and 31, and of the
// 32-bit node count. Values of 16000 lie in the mate range but return unchanged, since store and
// probe happen at the same ply.
TEST_F(TransTable, StoreAndProbeKeepEveryField) {
  // The initial position supplies the pieces the unpacking reads back.
  struct Case {
    const char* name;
    Move move;
    uint8_t bound;
    int depth;
    int16_t value;
    uint32_t nodes;
  };
  const Case kCases[] = {
      {"knight move", quiet("g1", "f3"), boundExact, 0, 0, 0},
      {"double step", {squareOf("e2"), squareOf("e4"), 0, 0, flagDoublePush, 0}, boundLower, 5, 123, 7},
      {"short castling", {squareOf("e1"), squareOf("g1"), 0, 0, flagCastleShort, 0}, boundUpper, 31, -456, 99},
      {"long castling", {squareOf("e1"), squareOf("c1"), 0, 0, flagCastleLong, 0}, boundExact, 12, 16000, 1},
      {"en passant", {squareOf("e5"), squareOf("d6"), pawnBit, 0, flagEnPassant | flagCapture, 0}, boundLower, 1,
       -16000, 123456},
      {"capture", {squareOf("d1"), squareOf("d8"), queenBit, 0, flagCapture, 0}, boundUpper, 2, 9899, 0xFFFFFFFFu},
      {"queen promotion", {squareOf("a7"), squareOf("a8"), 0, White | queenBit, flagPromotion, 0}, boundExact, 3,
       -9899, 5},
      {"knight promotion", {squareOf("h7"), squareOf("h8"), 0, White | knightBit, flagPromotion, 0}, boundExact, 3,
       42, 5},
      {"capturing promotion",
       {squareOf("b7"), squareOf("a8"), rookBit, White | bishopBit, flagCapture | flagPromotion, 0}, boundLower, 4,
       -1, 6},
  };
  uint32_t n = 0;
  for (const Case& c : kCases) {
    // Gives each row its own slot, 33 apart, so no entry displaces another: n = 2 has the low half
    // 0x00200042 and slot 66. The collision count of 0 below depends on this.
    const uint64_t key = (uint64_t{0xABCD0000u + n} << 32) | (0x00100000u * n + 0x21u * n);
    ++n;
    ttStore(key, c.depth, c.bound, c.value, c.move, c.nodes);
    const Probe p = probe(key);
    ASSERT_TRUE(p.found) << c.name;
    EXPECT_EQ(p.hit.bound, c.bound) << c.name;
    EXPECT_EQ(p.hit.depth, c.depth) << c.name;
    EXPECT_EQ(p.hit.value, c.value) << c.name;
    EXPECT_TRUE(sameMove(p.hit.move, c.move)) << c.name << ": " << coordinate(p.hit.move);
    EXPECT_EQ(p.hit.nodes, c.nodes) << c.name;
  }
  EXPECT_EQ(search.ttWrites, n);
  EXPECT_EQ(search.ttHits, n);
  EXPECT_EQ(search.ttCollisions, 0u);
  EXPECT_EQ(countFilledEntries(), n);
  // The percentage is of both levels together: 9 entries of 65536 are about 0.014.
  EXPECT_DOUBLE_EQ(fillPercentage(), n * 100.0 / 65536);
}

// The depth field has five bits. The depth must be limited, not cut off: the low five bits of 40
// alone would read back as 8.
TEST_F(TransTable, DepthAboveThirtyOneReadsBackAsThirtyOne) {
  ttStore(collidingKey(1), 40, boundExact, 5, quiet("g1", "f3"), 1);
  const Probe p = probe(collidingKey(1));
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.hit.depth, 31);
}

TEST_F(TransTable, MateValuesMoveWithThePly) {
  // Stored p plies below the root, read q plies below it: shifted by p - q.
  struct Case {
    int storedPly, probedPly;
    int16_t value, expected;
  };
  constexpr Case kCases[] = {
      {3, 5, 10000 - 5, 10000 - 7},
      {3, 5, -(10000 - 5), -(10000 - 7)},
      {6, 2, 10000 - 8, 10000 - 4},
      {3, 5, 9899, 9899},    // below the mate bound: unchanged
      {3, 5, -9899, -9899},
      {0, 0, 9900, 9900},
  };
  search.startPly = 10;
  uint32_t n = 1;
  for (const Case& c : kCases) {
    // The ply below the root is gamePly less startPly. In the first row the store is at game ply
    // 13 and the probe at 15, so 9995 becomes 9995 + 3 - 5 = 9993; a negative mate value moves the
    // other way.
    pos.gamePly = static_cast<uint16_t>(search.startPly + c.storedPly);
    ttStore(collidingKey(n), 4, boundExact, c.value, quiet("g1", "f3"), 1);
    pos.gamePly = static_cast<uint16_t>(search.startPly + c.probedPly);
    const Probe p = probe(collidingKey(n));
    ++n;
    // Each row starts from an empty table, as the keys share one slot. The probe's result is a
    // copy, so it can be checked after the clearing.
    clearTransTable();
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.hit.value, c.expected) << "value " << c.value << " stored at " << c.storedPly << " probed at "
                                       << c.probedPly;
  }
}

TEST_F(TransTable, Big1KeepsTheBiggerSubtreeInTheFirstLevel) {
  const uint32_t first = 0x1234u, partner = first + 32768u;
  ttStore(collidingKey(1), 3, boundExact, 1, quiet("g1", "f3"), 100);
  ttStore(collidingKey(2), 9, boundExact, 2, quiet("g1", "f3"), 50);  // fewer nodes: second level
  EXPECT_EQ(transTable[first].subtreeNodes, 100u);
  EXPECT_EQ(transTable[partner].subtreeNodes, 50u);
  // The node count in the first slot is 100 whether or not the tie replaces the entry, so only the
  // probes below show that key 3 moved in and key 1 moved down.
  ttStore(collidingKey(3), 1, boundExact, 3, quiet("g1", "f3"), 100);  // as many: takes the first level
  EXPECT_EQ(transTable[first].subtreeNodes, 100u);
  EXPECT_TRUE(probe(collidingKey(3)).found);
  EXPECT_TRUE(probe(collidingKey(1)).found);   // pushed to the second level
  EXPECT_FALSE(probe(collidingKey(2)).found);  // overwritten there
  ttStore(collidingKey(4), 1, boundExact, 4, quiet("g1", "f3"), 10);  // fewer: displaces the second level
  EXPECT_TRUE(probe(collidingKey(3)).found);
  EXPECT_TRUE(probe(collidingKey(4)).found);
  EXPECT_FALSE(probe(collidingKey(1)).found);
  // Stores 2, 3 and 4 each met another position in the first slot; store 1 found it empty.
  EXPECT_EQ(search.ttCollisions, 3u);
}

// Only the depth decides here: 1000 nodes do not help key 2 at depth 4 against key 1 at depth 5.
TEST_F(TransTable, DeepKeepsTheDeeperSearchInTheFirstLevel) {
  keepMethod = keepDeep;
  ttStore(collidingKey(1), 5, boundExact, 1, quiet("g1", "f3"), 1);
  ttStore(collidingKey(2), 4, boundExact, 2, quiet("g1", "f3"), 1000);  // shallower: second level
  EXPECT_EQ(probe(collidingKey(1)).hit.value, 1);
  EXPECT_EQ(search.ttReads, 1u);
  EXPECT_EQ(probe(collidingKey(2)).hit.value, 2);
  EXPECT_EQ(search.ttReads, 3u);  // the second level costs a second read
  ttStore(collidingKey(3), 40, boundExact, 3, quiet("g1", "f3"), 1);  // compared before the limit to 31
  // Bits 2 to 6 of lockWord hold the depth, above the two bits of the bound.
  EXPECT_EQ(transTable[0x1234u].lockWord >> 2 & 31, 31u);
  EXPECT_TRUE(probe(collidingKey(1)).found);
  EXPECT_FALSE(probe(collidingKey(2)).found);
}

// Key 1 has the weakest claim, depth 0 and one node, and still stays. Keys 2 and 3 both go to the
// partner slot, where the later one overwrites the earlier.
TEST_F(TransTable, NewAndOldNeverGiveUpTheFirstLevel) {
  for (uint8_t method : {keepNew, keepOld}) {
    clearTransTable();
    keepMethod = method;
    ttStore(collidingKey(1), 0, boundExact, 1, quiet("g1", "f3"), 1);
    ttStore(collidingKey(2), 31, boundExact, 2, quiet("g1", "f3"), 1000);
    ttStore(collidingKey(3), 31, boundExact, 3, quiet("g1", "f3"), 1000);
    EXPECT_TRUE(probe(collidingKey(1)).found) << int{method};
    EXPECT_FALSE(probe(collidingKey(2)).found) << int{method};
    EXPECT_TRUE(probe(collidingKey(3)).found) << int{method};
    ttStore(collidingKey(1), 7, boundLower, 11, quiet("g1", "f3"), 1);  // the same position replaces itself
    EXPECT_EQ(probe(collidingKey(1)).hit.value, 11) << int{method};
  }
}

// Stores fill the first level before the second, so an empty first slot means there is nothing to
// find and the second read is saved. Code that empties a first slot alone therefore hides its
// partner: key 2 is still in the table, as the count of 1 shows, but is not found.
TEST_F(TransTable, EmptyFirstSlotEndsTheProbe) {
  ttStore(collidingKey(1), 1, boundExact, 1, quiet("g1", "f3"), 100);
  ttStore(collidingKey(2), 1, boundExact, 2, quiet("g1", "f3"), 1);
  transTable[0x1234u].lockWord = 0;
  search.ttReads = 0;
  EXPECT_FALSE(probe(collidingKey(2)).found);
  EXPECT_EQ(search.ttReads, 1u);
  EXPECT_EQ(countFilledEntries(), 1u);
}

// With n = 65536 the formula comes to 65536 / e = 24109.3, and with n = 262144 to 196608 + 65536 /
// e^4 = 197808.3. The 2^16 is the entry count of both levels together.
TEST_F(TransTable, ExpectedCollisions) {
  // n - 2^16 (1 - e^(-n / 2^16)), truncated.
  struct Case {
    uint32_t n, expected;
  };
  constexpr Case kCases[] = {{0, 0}, {1, 0}, {65536, 24109}, {262144, 197808}};
  for (const Case& c : kCases) EXPECT_EQ(expectedCollisions(c.n), c.expected) << "n " << c.n;
}

}  // namespace

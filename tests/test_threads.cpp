// The parallel search and the table its threads share. These tests also run
// under ThreadSanitizer, where any data race fails them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "board/consistency.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "search/clockwatch.h"
#include "search/report.h"
#include "search/searchstate.h"
#include "search/threads.h"
#include "search/transtable.h"
#include "tests/support/engine.h"
#include "tests/support/search_fixture.h"
#include "tests/support/transcript.h"
#include "tests/support/uci.h"

namespace {

// Sets the threads for one test and puts back the single thread after it.
struct ThreadsFor {
  explicit ThreadsFor(int n) { setUseThreads(n); }
  ~ThreadsFor() { setUseThreads(1); }
};

constexpr const char* kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b KQ - 0 8",
};

uint32_t reportedNodes = 0;
void keepNodes(const SearchStatistics& s) { reportedNodes = s.nodes; }

TEST(ParallelSearch, FourThreadsPlayALegalMoveAndLeaveEverythingAsItWas) {
  ThreadsFor threads(4);
  for (const char* fen : kPositions) {
    ASSERT_TRUE(setUpSearch(fen, 18)) << fen;
    const std::vector<Move> legal = legalMoves();
    const uint64_t key = pos.hashKey[pos.gamePly];
    const uint16_t ply = pos.gamePly;
    const uint16_t liveLists = lists.allocatedMoveLists, paths = search.allocatedPathMoves;
    const ThinkResult r = runThink(6);
    EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [&](const Move& m) { return sameMove(m, r.move); }))
        << fen << " played " << coordinate(r.move);
    EXPECT_EQ(positionProblems(), "") << fen;
    EXPECT_EQ(pos.hashKey[pos.gamePly], key) << fen;
    EXPECT_EQ(pos.gamePly, ply) << fen;
    EXPECT_EQ(lists.allocatedMoveLists, liveLists) << fen;
    EXPECT_EQ(search.allocatedPathMoves, paths) << fen;
  }
}

TEST(ParallelSearch, TheStatisticsCountEveryThreadsNodes) {
  ThreadsFor threads(4);
  ASSERT_TRUE(setUpSearch(kPositions[1], 18));
  const SearchHooks saved = searchHooks;
  searchHooks.statistics = keepNodes;
  settings.showHashStats = 1;
  reportedNodes = 0;
  runThink(6);
  settings.showHashStats = 0;
  searchHooks = saved;
  // The main thread's count is its own; the report adds the helpers'.
  EXPECT_GT(reportedNodes, search.nodeCount);
}

// The hard limit stops the main thread, and the helpers with it, as soon
// with four threads as with one.
TEST(ParallelSearch, TheHardLimitStopsAllThreads) {
  const long long allowance = 200 + scaledMs(1800, {"-threads", "4"});
  ThreadsFor threads(4);
  ASSERT_TRUE(setUpSearch(kPositions[1], 18));
  SearchLimits limits;
  limits.iterationLimit = 60;
  limits.budgetMs = kNoClock;
  limits.hardLimitMs = 200;
  const auto start = std::chrono::steady_clock::now();
  const ThinkResult r = runThinkWith(limits);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_NE(r.move.from, 0);
  EXPECT_LT(ms.count(), allowance);
}

// --- The shared table ---------------------------------------------------------

uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// What the stress test stores for a key, every field drawn from the key:
// a probe that hits must give back exactly these.
struct Expected {
  int depth;
  uint8_t bound;
  int16_t value;
  Move move;
  uint32_t nodes;
};
Expected expectedFor(uint64_t key) {
  Expected e{};
  e.depth = static_cast<int>(key >> 20 & 31);
  e.bound = static_cast<uint8_t>(1 + key % 3);
  e.value = static_cast<int16_t>(static_cast<int>(key >> 40 & 2047) - 1024);
  e.move.from = indexSquare64[key >> 50 & 63];
  e.move.to = indexSquare64[key >> 56 & 63];
  e.nodes = static_cast<uint32_t>(key >> 7);
  return e;
}

bool hitMatches(uint64_t key, const TtHit& hit) {
  const Expected e = expectedFor(key);
  return hit.depth == e.depth && hit.bound == e.bound && hit.value == e.value && hit.move.from == e.move.from &&
         hit.move.to == e.move.to && hit.move.flags == 0 && hit.nodes == e.nodes;
}

TEST(SharedTable, AnEntryMixedFromTwoStoresIsNeverUsed) {
  ASSERT_TRUE(setUpSearch(kPositions[0], 16));
  const uint64_t key = mix(1);
  const uint32_t slot = static_cast<uint32_t>(key) & ((1u << nrTtBits) - 1);
  const Expected a = expectedFor(key), b = expectedFor(mix(2));
  ttStore(key, a.depth, a.bound, a.value, a.move, a.nodes);
  const TtEntry first = transTable[slot];
  ttStore(key, b.depth, b.bound, b.value, b.move, b.nodes);
  const TtEntry second = transTable[slot];
  TtHit hit;
  ASSERT_TRUE(ttProbe(key, hit));
  EXPECT_EQ(hit.nodes, b.nodes);

  // One field of the first store among the second's: what a probe could
  // read while another thread overwrote the entry.
  struct Mix {
    const char* field;
    void (*apply)(TtEntry& e, const TtEntry& from);
  };
  const Mix mixes[] = {
      {"lockWord", [](TtEntry& e, const TtEntry& f) { e.lockWord = f.lockWord; }},
      {"keyHigh", [](TtEntry& e, const TtEntry& f) { e.keyHigh = f.keyHigh; }},
      {"moveWord", [](TtEntry& e, const TtEntry& f) { e.moveWord = f.moveWord; }},
      {"subtreeNodes", [](TtEntry& e, const TtEntry& f) { e.subtreeNodes = f.subtreeNodes; }},
      {"stamp", [](TtEntry& e, const TtEntry& f) { e.stamp = static_cast<uint8_t>(f.stamp + 1); }},
  };
  for (const Mix& m : mixes) {
    TtEntry torn = second;
    m.apply(torn, first);
    transTable[slot] = torn;
    EXPECT_FALSE(ttProbe(key, hit)) << m.field << ": a mixed entry was used";
  }
  transTable[slot] = second;
  EXPECT_TRUE(ttProbe(key, hit) && hitMatches(mix(2), hit));
}

// Threads storing and probing a small table at once, most stores landing on
// entries another thread is reading: every hit is one whole store.
TEST(SharedTable, ThreadsStoringAndProbingAtOnceSeeOnlyWholeEntries) {
  ASSERT_TRUE(setUpSearch(kPositions[0], 8));  // 256 entries
  constexpr int kThreads = 4, kRounds = 200000, kKeys = 1024;
  std::vector<uint64_t> keys(kKeys);
  for (int i = 0; i < kKeys; ++i) keys[i] = mix(static_cast<uint64_t>(i) + 100);
  std::atomic<int> wrongHits{0}, hits{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        const uint64_t stored = keys[mix(static_cast<uint64_t>(t) * kRounds + r) % kKeys];
        const Expected e = expectedFor(stored);
        ttStore(stored, e.depth, e.bound, e.value, e.move, e.nodes);
        const uint64_t probed = keys[mix(static_cast<uint64_t>(r) * 31 + t) % kKeys];
        TtHit hit;
        if (ttProbe(probed, hit)) {
          ++hits;
          if (!hitMatches(probed, hit)) ++wrongHits;
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
  EXPECT_GT(hits.load(), 0);
  EXPECT_EQ(wrongHits.load(), 0);
}

// --- Through the UCI front end ------------------------------------------------

// Threads is offered; with four, "isready" and "stop" are answered as at
// once as with one, "ponderhit" starts the clock, and every move is legal.
TEST(UciThreads, FourThreadsAnswerIsReadyAndStopAtOnce) {
  const long long allowance = scaledMs(200, {"-threads", "4"});
  const long long ponderAllowance = scaledMs(1000, {"-threads", "4"});
  EngineSession s;
  EngineOptions options;
  options.timeoutMs = 120000;
  ASSERT_TRUE(startUci(s, options));
  EXPECT_NE(s.output.find("option name Threads type spin default 1 min 1 max 256\n"), std::string::npos) << s.output;
  sendText(s, "setoption name Threads value 4\n");
  const char* const moves = "e2e4 e7e5 g1f3 b8c6";
  long long slowest = 0;
  for (int round = 0; round < 8; ++round) {
    sendText(s, std::string("position startpos moves ") + moves + "\ngo infinite\n");
    ASSERT_TRUE(waitFor(s, "info depth 3 ")) << round << unconsumed(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(round * 13 % 60));
    sendText(s, "isready\n");
    ASSERT_TRUE(waitFor(s, "readyok\n")) << round;
    const long long stop = monotonicMs();
    sendText(s, "stop\n");
    const UciSearch r = awaitBestmove(s, stop);
    ASSERT_TRUE(r.done) << round;
    slowest = std::max(slowest, r.ms);
    EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, moves), r.bestmove)) << round << ": " << r.bestmove;
  }
  EXPECT_LT(slowest, allowance);
  // Pondering with four threads: "ponderhit" gives the search the clock.
  sendText(s, "setoption name Ponder value true\nposition startpos moves e2e4 e7e5\n"
              "go ponder wtime 3000 btime 600000\n");
  ASSERT_TRUE(waitFor(s, "info depth 3 ")) << unconsumed(s);
  const long long hit = monotonicMs();
  sendText(s, "ponderhit\n");
  const UciSearch pondered = awaitBestmove(s, hit);
  ASSERT_TRUE(pondered.done);
  EXPECT_LT(pondered.ms, ponderAllowance);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, "e2e4 e7e5"), pondered.bestmove)) << pondered.bestmove;
  const UciSearch fixed = uciSearch(s, "position startpos\ngo depth 6\n");
  ASSERT_TRUE(fixed.done);
  EXPECT_TRUE(listHas(legalMovesAfter(kStartFen, ""), fixed.bestmove)) << fixed.bestmove;
  finishUci(s, "threads");
}

// The xboard side with four threads: "?" plays at once, and an analysis
// answers "exit" at once.
TEST(XboardThreads, MoveNowAndTheEndOfAnAnalysisAreAnsweredAtOnce) {
  const long long allowance = scaledMs(300, {"-threads", "4"});
  EngineSession s;
  EngineOptions options;
  options.arguments = {"-threads", "4"};
  // Depth 7 can take ThreadSanitizer's build on two busy cores more than
  // 20 s; the move time must outlast it.
  options.timeoutMs = 240000;
  ASSERT_TRUE(startEngine(s, options));
  sendText(s, "xboard\nprotover 2\nnew\npost\nst 200\ne2e4\n");
  ASSERT_TRUE(waitFor(s, "\n 7 ")) << unconsumed(s);
  long long sent = monotonicMs();
  sendText(s, "?\n");
  ASSERT_TRUE(waitFor(s, "\nmove ")) << unconsumed(s);
  EXPECT_LT(monotonicMs() - sent, allowance);
  sendText(s, "analyze\n");
  ASSERT_TRUE(waitFor(s, "\n 7 ")) << unconsumed(s);
  sent = monotonicMs();
  sendText(s, "exit\nping 5\n");
  ASSERT_TRUE(waitFor(s, "pong 5\n")) << unconsumed(s);
  EXPECT_LT(monotonicMs() - sent, allowance);
  TranscriptResult r = finishEngine(s);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find(kAllocationReport), std::string::npos) << "every list released";
}

}  // namespace

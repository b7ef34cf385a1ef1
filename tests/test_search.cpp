// The search: leaf values, draws by rule, table use inside the tree, capture
// lines, the thinking output, the root's stop rules and solved positions.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/consistency.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/position.h"
#include "board/scoretables.h"
#include "config/settings.h"
#include "driver/adjudication.h"
#include "driver/state.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pst.h"
#include "platform/platform.h"
#include "search/node.h"
#include "search/ordering.h"
#include "driver/xboardtext.h"
#include "search/quiesce.h"
#include "driver/game.h"
#include "search/think.h"
#include "search/transtable.h"
#include "tests/support/engine.h"
#include "tests/support/search_fixture.h"

namespace {

constexpr char kInitial[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Each word is looked up in the position reached by the words before it, so the moves must be
// given in playing order. A from square of 0 means findMove found nothing. The ASSERT then leaves
// only this helper: the calling test runs on from the position reached so far, with the failure
// recorded.
void playMoves(const char* moves) {
  std::istringstream in(moves);
  std::string text;
  while (in >> text) {
    const Move m = findMove(text);
    ASSERT_NE(m.from, 0) << text;
    makeMove(m);
  }
}

// Tells the leaf that it has no table result to apply and should not look for one, which leaves
// the bare leaf value. The other two kinds used below are a hit handed in by the caller and a
// request to probe.
TtInfo noTable() {
  TtInfo info;
  info.kind = ttInfoNone;
  return info;
}

// Kept lines all end in a newline, even a last one that came without it, so counting newlines in
// the result counts the printed lines that were not blank.
std::string withoutBlankLines(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out += line + "\n";
  return out;
}

// The text a record shows in the thinking lines.
std::string textOf(const PathMove* p) {
  // Ten bytes hold the longest text met below, nine characters for the opponent's castling in
  // force mode, and its terminator.
  char text[10];
  pathMoveText(p, text);
  return text;
}

// The next look-up starts one character after the last match, so overlapping matches count too:
// "aa" is found twice in "aaa".
int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// --- Leaf values -----------------------------------------------------------

TEST(EvaluateLeaf, MateByDistanceStalemateCheckAndStaticScore) {
  struct Case {
    const char* name;
    const char* fen;
    const char* moves;  // played from the root, so they set the distance
    // Seen from the side to move. A mated side gets -10000 plus the plies played since the root;
    // -16000 is what the leaf gives for a side in check that still has a move.
    int16_t expected;
  };
  // Fool's mate takes four plies, so the value is -10000 + 4 = -9996; scholar's mate takes seven,
  // giving -9993. With no moves played the distance is 0 and the full -10000 remains. Being mated
  // later thus scores better, which lets the search prefer the longer defence and the shorter
  // mate.
  const Case kCases[] = {
      {"fool's mate, four plies down", kInitial, "f2f3 e7e5 g2g4 d8h4", -9996},
      {"scholar's mate, seven plies down", kInitial, "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7", -9993},
      {"mated at the root", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "", -10000},
      {"stalemate with a queen up", "7k/5Q2/8/6K1/8/8/8/8 w - - 0 1", "g5g6", 0},
      {"in check with an evasion", kInitial, "e2e4 f7f5 d1h5", -16000},
      {"quiet initial position", kInitial, "", 48},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(setUpSearch(c.fen)) << c.name;
    playMoves(c.moves);
    EXPECT_EQ(evaluateLeaf(noTable()), c.expected) << c.name;
    PathMove* line = nullptr;
    // The row in check is tested on the leaf alone. Its -16000 is also the lower end of the window
    // used here, so it could not be told from a search that found nothing.
    if (c.expected != -16000) {
      // Without captures the capture search returns the leaf value itself.
      EXPECT_EQ(quiesce(-16000, 16000, line, noTable()), c.expected) << c.name;
      EXPECT_EQ(line, nullptr) << c.name;
    }
  }
}

TEST(EvaluateLeaf, TableBoundsApplyToTheStaticScore) {
  ASSERT_TRUE(setUpSearch(kInitial));
  // The stored values below are offsets from this score, so the bounds fall on the intended side
  // of it whatever the evaluation returns.
  const int16_t s = evaluate();
  struct Case {
    const char* name;
    uint8_t bound;
    int16_t stored;
    uint8_t useValue;
    uint8_t keep;
    int16_t expected;
    uint32_t credit;
  };
  // An upper bound can only pull the score down and a lower bound can only push it up. With s =
  // 48, an upper bound of -22 gives -22 while one of 68 leaves 48; a lower bound of 68 gives 68
  // while one of 38 leaves 48. An exact value replaces the score in both directions, unless the
  // use of stored values is switched off.
  const Case kCases[] = {
      {"exact replaces", boundExact, static_cast<int16_t>(s + 500), 1, keepBig1, static_cast<int16_t>(s + 500), 0},
      {"upper bound below lowers", boundUpper, static_cast<int16_t>(s - 70), 1, keepBig1, static_cast<int16_t>(s - 70),
       0},
      {"upper bound above keeps", boundUpper, static_cast<int16_t>(s + 20), 1, keepBig1, s, 0},
      {"lower bound above raises", boundLower, static_cast<int16_t>(s + 20), 1, keepBig1, static_cast<int16_t>(s + 20),
       0},
      {"lower bound below keeps", boundLower, static_cast<int16_t>(s - 10), 1, keepBig1, s, 0},
      {"stored values off", boundExact, static_cast<int16_t>(s + 500), 0, keepBig1, s, 0},
      {"BigAll credits the stored nodes", boundExact, 7, 1, keepBigAll, 7, 1000},
  };
  for (const Case& c : kCases) {
    ttValue = c.useValue;
    keepMethod = c.keep;
    // Both counters start at zero because the leaf does not count itself here: whatever they hold
    // afterwards is the credit taken over from the entry, 1000 in the BigAll row and 0 in the
    // others.
    search.nodeCount = search.nodeCredit = 0;
    TtInfo info;
    info.kind = ttInfoHit;
    // The entry has depth 0, which is enough for a leaf, no move, and 1000 nodes behind it.
    info.hit = TtHit{c.bound, 0, c.stored, Move{}, 1000};
    EXPECT_EQ(evaluateLeaf(info), c.expected) << c.name;
    EXPECT_EQ(search.nodeCredit, c.credit) << c.name;
    EXPECT_EQ(search.nodeCount, c.credit) << c.name;
  }
  // These switches are globals shared with the tests that follow, and the last row left keepBigAll
  // in force.
  ttValue = 1;
  keepMethod = keepBig1;

  // Asked to probe, the leaf finds the entry itself and counts the read.
  ttStore(pos.hashKey[pos.gamePly], 0, boundUpper, static_cast<int16_t>(s - 30), Move{}, 1);
  search.ttReads = search.ttHits = 0;
  TtInfo probe;
  probe.kind = ttInfoProbe;
  EXPECT_EQ(evaluateLeaf(probe), s - 30);
  EXPECT_EQ(search.ttReads, 1u);
  EXPECT_EQ(search.ttHits, 1u);
}

// Three checkers (edited positions): the king may still step out.
TEST(SideHasLegalMove, ThreeCheckersLeaveTheKingsMoves) {
  struct Case {
    const char* fen;
    bool hasMove;
  };
  // In the first position the rook covers e2, the bishop d2 and the knight f2, but d1 and f1 are
  // free. In the second, White's own rook, knight and pawn stand on d1, f1 and f2, so the king has
  // no square left. No other piece can help, since one move cannot answer three checks.
  const Case cases[] = {
      {"4r2k/8/8/8/1b6/3n4/8/4K3 w - - 0 1", true},
      {"4r2k/8/8/8/1b6/3n4/5P2/3RKN2 w - - 0 1", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUpSearch(c.fen)) << c.fen;
    // sideHasLegalMove works from the pins and checks found by the latest analysis, so the
    // analysis has to be run again after every change of position.
    analysePinsAndChecks();
    EXPECT_EQ(sideHasLegalMove(), c.hasMove) << c.fen;
  }
}

// The piece-by-piece test against the generator, over tricky positions and
// the positions of random games.
TEST(SideHasLegalMove, AgreesWithTheGenerator) {
  const char* const kFens[] = {
      "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                       // stalemate
      "k7/8/1Q6/8/8/8/8/7K b - - 0 1",                        // stalemate in the corner
      "5k2/5P2/5K2/8/8/8/8/8 b - - 0 1",                      // stalemate behind a pawn
      "k7/8/8/8/8/8/5q2/7K w - - 0 1",                        // stalemate by a queen
      "7k/8/8/8/8/8/r7/K1q5 w - - 0 1",                       // mate on the first rank
      "k7/1r6/8/8/8/8/8/K6Q b - - 0 1",                       // pinned rook, free king
      "8/8/8/2k5/3Pp3/8/8/3K4 b - d3 0 1",                    // check by a double step, en passant answers
      "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",                      // en passant along a pinned rank
      "7k/8/8/8/8/6b1/5PP1/6qK w - - 0 1",                     // mate in the corner
      "2r5/8/8/8/8/8/2Pp4/2K1k3 w - - 0 1",                   // pawn pinned on the file, king boxed
      "7k/8/8/8/1b6/8/3P4/3qK3 w - - 0 1",                    // check next to the king, pinned pawn
      "8/8/8/8/4b3/pk6/P7/K7 w - - 0 1",                      // edited: only the enemy king to take
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
  };
  for (const char* fen : kFens) {
    ASSERT_TRUE(setUpSearch(fen)) << fen;
    // The generator's answer is taken first and the analysis run after it, so that
    // sideHasLegalMove reads an analysis made for it and nothing the generator may have left
    // behind.
    const bool expected = !legalMoves().empty();
    analysePinsAndChecks();
    EXPECT_EQ(sideHasLegalMove(), expected) << fen;
  }

  // The fixed seed and the plain remainders below give the same games on every run and platform;
  // the standard distributions may differ between libraries. A failure can therefore be found
  // again from its game and ply numbers.
  std::mt19937 random(12345);
  int withoutMoves = 0;
  for (int game = 0; game < 300; ++game) {
    ASSERT_TRUE(setUpSearch(kInitial));
    // The ply limit ends games that would otherwise shuffle on with bare kings, where neither side
    // ever runs out of moves.
    for (int ply = 0; ply < 300; ++ply) {
      const std::vector<Move> moves = legalMoves();
      analysePinsAndChecks();
      ASSERT_EQ(sideHasLegalMove(), !moves.empty()) << "game " << game << " ply " << ply;
      if (moves.empty()) {
        ++withoutMoves;
        break;
      }
      // Prefer captures so that games reach bare, cramped endings.
      std::vector<Move> captures;
      for (const Move& m : moves)
        if (m.flags & flagCapture) captures.push_back(m);
      // When captures exist they are the pool about two times in three; otherwise the pool is all
      // the moves, captures included.
      const std::vector<Move>& pool = (!captures.empty() && random() % 3 != 0) ? captures : moves;
      makeMove(pool[random() % pool.size()]);
    }
  }
  EXPECT_GT(withoutMoves, 0);  // the games did reach mates or stalemates
}

// --- Draws and the table inside the tree -----------------------------------

TEST(SearchNode, RepetitionAndFiftyMoveRuleGiveZeroAtOnce) {
  struct Case {
    const char* name;
    int shuffles;  // knight round trips by both sides
    int threeFold, fiftyMove;
    uint8_t repetitionSet, fiftySet;
  };
  // One shuffle is four plies and brings the starting position back once, which already counts as
  // a draw. With the rule off the value is still 0 but the flag stays clear, so the flag says that
  // a draw under the rule was met, not merely that the score is 0. In the last row both draws
  // apply and only the fifty-move flag is set.
  const Case kCases[] = {
      {"repetition, rule on", 1, 1, 0, 1, 0},
      {"repetition, rule off", 1, 0, 0, 0, 0},
      {"fifty moves, rule on", 25, 1, 1, 0, 1},  // 100 plies: the fifty-move test comes first
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(setUpSearch(kInitial));
    for (int i = 0; i < c.shuffles; ++i) playMoves("g1f3 g8f6 f3g1 f6g8");
    // Puts the root at the end of the shuffles, so that they count as game history and not as
    // moves of the tree.
    search.startPly = pos.gamePly;
    settings.useThreeFoldRep = c.threeFold;
    settings.useFiftyMoveRule = c.fiftyMove;
    search.repetitionDraw = search.fiftyMoveDraw = 0;
    search.nodeCount = search.leafCount = 0;
    PathMove* line = nullptr;
    // Depth 4 is asked for, yet one node and one leaf are counted and no line is set: the draw is
    // recognised before any move is tried.
    EXPECT_EQ(searchNode(4, -16000, 16000, line), 0) << c.name;
    EXPECT_EQ(line, nullptr) << c.name;
    EXPECT_EQ(search.leafCount, 1u) << c.name;
    EXPECT_EQ(search.nodeCount, 1u) << c.name;
    EXPECT_EQ(search.repetitionDraw, c.repetitionSet) << c.name;
    EXPECT_EQ(search.fiftyMoveDraw, c.fiftySet) << c.name;
  }
  // The rule switches outlive the test, and later searches expect both off.
  settings.useThreeFoldRep = settings.useFiftyMoveRule = 0;

  // A fresh position clears both flags.
  ASSERT_TRUE(setUpSearch(kInitial));
  // Raised by hand so that finding them at 0 shows that the search cleared them, and not that they
  // were never set.
  search.repetitionDraw = search.fiftyMoveDraw = 1;
  PathMove* line = nullptr;
  searchNode(1, -16000, 16000, line);
  EXPECT_EQ(search.repetitionDraw, 0);
  EXPECT_EQ(search.fiftyMoveDraw, 0);
  freeLine(line);
}

TEST(SearchNode, MatesAndStalematesAreNotStored) {
  // Fool's mate: White is mated four plies below the root.
  ASSERT_TRUE(setUpSearch(kInitial));
  playMoves("f2f3 e7e5 g2g4 d8h4");
  PathMove* line = nullptr;
  search.ttWrites = 0;
  // The mate stands four plies below the root, so the depth asked for does not enter the value:
  // -10000 + 4. Such a value depends on the distance from the root, while a table entry is found
  // by position alone and could be met at another distance.
  EXPECT_EQ(searchNode(2, -16000, 16000, line), -9996);
  EXPECT_EQ(line, nullptr);
  EXPECT_EQ(search.ttWrites, 0u);
  TtHit hit;
  // The counter shows that nothing was written during the search; the probe also shows that no
  // entry for this position is there from elsewhere.
  EXPECT_FALSE(ttProbe(pos.hashKey[pos.gamePly], hit));

  ASSERT_TRUE(setUpSearch("7k/5Q2/8/6K1/8/8/8/8 w - - 0 1"));
  playMoves("g5g6");
  search.ttWrites = 0;
  EXPECT_EQ(searchNode(3, -16000, 16000, line), 0);
  EXPECT_EQ(search.ttWrites, 0u);

  // An ordinary node is stored with its depth and an exact value.
  ASSERT_TRUE(setUpSearch(kInitial));
  // With the window open from -16000 to 16000 the value cannot fall on either edge, so it is
  // stored as exact and not as a bound. The stored move has to be the first move of the line
  // handed back.
  const int16_t v = searchNode(2, -16000, 16000, line);
  ASSERT_TRUE(ttProbe(pos.hashKey[pos.gamePly], hit));
  EXPECT_EQ(hit.depth, 2);
  EXPECT_EQ(hit.bound, boundExact);
  EXPECT_EQ(hit.value, v);
  EXPECT_TRUE(sameMove(hit.move, line->move));
  freeLine(line);
}

TEST(SearchNode, ExactEntryAsDeepAsTheNodeEndsIt) {
  ASSERT_TRUE(setUpSearch(kInitial));
  game.engineSide = White;
  const Move tableMove = findMove("b1c3");
  // The value 77 serves as a label: the search returning exactly this number shows that it came
  // from the entry.
  ttStore(pos.hashKey[pos.gamePly], 3, boundExact, 77, tableMove, 5);
  lists.generateCalls = 0;
  search.nodeCount = search.leafCount = 0;
  PathMove* line = nullptr;
  // An entry of depth 3 answers a node of depth 3 without generating any moves. The node counts as
  // a leaf, and its line is the table move alone, since the table holds no continuation.
  EXPECT_EQ(searchNode(3, -16000, 16000, line), 77);
  EXPECT_EQ(lists.generateCalls, 0u);
  EXPECT_EQ(search.leafCount, 1u);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(textOf(line), "Nb1-c3 ");
  EXPECT_EQ(line->next, nullptr);
  freeLine(line);
  line = nullptr;

  // One ply too shallow: the node is searched, the table move first.
  ttStore(pos.hashKey[pos.gamePly], 2, boundExact, 77, tableMove, 5);
  searchNode(3, -16000, 16000, line);
  EXPECT_GT(lists.generateCalls, 0u);
  freeLine(line);
}

TEST(SearchNode, CaptureLineIsMarkedWhereTheCaptureSearchBegan) {
  ASSERT_TRUE(setUpSearch("4k3/8/8/1q6/8/8/8/4KB2 w - - 0 1"));
  game.engineSide = White;
  // Taken before the search and compared at the end, so a path record lost by either search shows
  // up.
  const uint16_t paths = search.allocatedPathMoves;
  PathMove* line = nullptr;
  // At depth 0 the node goes straight to the capture search. The dot takes the first column and
  // pushes the text right, which costs the trailing blank: "Bf1xb5 " becomes ".Bf1xb5".
  const int16_t v = searchNode(0, -16000, 16000, line);
  EXPECT_GT(v, 300);  // bishop against nothing: the queen is won
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(textOf(line), ".Bf1xb5");

  // Deeper, the same line is the refutation line: its mark is removed and
  // its move searched first.
  searchNode(1, -16000, 16000, line);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(textOf(line), "Bf1xb5 ");
  freeLine(line);
  EXPECT_EQ(search.allocatedPathMoves, paths);
}

// --- Output -----------------------------------------------------------------

// --- Path moves -------------------------------------------------------------

TEST(PathMoves, EveryLiveRecordDistinctAndCountedUntilGivenBack) {
  // Counts are compared with this base and not with zero, so the test does not depend on records
  // held elsewhere.
  const uint16_t base = search.allocatedPathMoves;
  // Longer than one block of records, so blocks are added and freed records
  // handed out again; a line this long is also given back without recursion.
  constexpr int kLong = 3000;
  std::set<PathMove*> live;
  PathMove* line = nullptr;
  for (int i = 0; i < kLong; ++i) {
    PathMove* p = newPathMove();
    EXPECT_EQ(p->next, nullptr);
    EXPECT_EQ(textOf(p), "");
    // Each new record goes in front, so the line starts with the record made last.
    p->next = line;
    line = p;
    live.insert(p);
  }
  // A record handed out twice while still live would enter the set only once and leave it smaller
  // than 3000.
  EXPECT_EQ(live.size(), static_cast<size_t>(kLong));
  EXPECT_EQ(search.allocatedPathMoves, base + kLong);

  // Cut back to its first record: the rest is given back.
  PathMove* head = line;
  // Of the 3000 records the first stays in place and 2999 go back, so the count drops to base + 1.
  // The slot keeps its pointer, and the caller can go on using it.
  EXPECT_EQ(restartLine(line), head);
  EXPECT_EQ(line, head);
  EXPECT_EQ(line->next, nullptr);
  EXPECT_EQ(search.allocatedPathMoves, base + 1);

  // The records given back come out again, none twice while live.
  PathMove* second = nullptr;
  // The kept head is still live, so it is in the set from the start: handing it out again would be
  // caught too. The loop begins at 1 for the same reason, as 2999 new records and the head make
  // 3000.
  std::set<PathMove*> again{head};
  for (int i = 1; i < kLong; ++i) {
    PathMove* p = newPathMove();
    EXPECT_TRUE(again.insert(p).second) << "record " << i << " handed out twice";
    p->next = second;
    second = p;
  }
  EXPECT_EQ(search.allocatedPathMoves, base + kLong);
  freeLine(second);
  freeLine(line);
  EXPECT_EQ(search.allocatedPathMoves, base);

  // An empty slot gets a record of its own.
  PathMove* slot = nullptr;
  PathMove* fresh = restartLine(slot);
  EXPECT_EQ(slot, fresh);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->next, nullptr);
  EXPECT_EQ(search.allocatedPathMoves, base + 1);
  freeLine(slot);
  EXPECT_EQ(search.allocatedPathMoves, base);
}


// The marks as they once were made: in place on the written text.
void markInPlace(char* text) {
  memmove(text + 1, text, 7);
  text[0] = '.';
  text[7] = '\0';
}
// Six characters move back and a blank fills the seventh place, so what the mark cut off does not
// return: ". e7-e8" becomes " e7-e8 ". Marking this again loses only the blank, so from here on
// the two texts simply alternate.
void unmarkInPlace(char* text) {
  memmove(text, text + 1, 6);
  text[6] = ' ';
  text[7] = '\0';
}

TEST(PathMoveText, WrittenFromTheNodeWhereItWasSetAndShiftedByTheMarks) {
  struct Case {
    const char* name;
    const char* fen;
    const char* move;
    Colour engine;
    uint8_t force;
    const char* plain;
    const char* marked;
    const char* unmarked;  // a later mark gives the marked text again
  };
  // Each row has the text as set, after a mark and after its removal. The engine's own capture is
  // written with x and the opponent's with a hyphen, so the side must be known when the text is
  // set. The nine characters of "  e8-g8  " shrink to seven at the first mark and stay so: ".
  // e8-g", then "  e8-g ".
  const Case kCases[] = {
      {"own capture", "4k3/8/8/1q6/8/8/8/4KB2 w - - 0 1", "f1b5", White, 0, "Bf1xb5 ", ".Bf1xb5", "Bf1xb5 "},
      {"opponent's capture", "4k3/8/8/1q6/8/8/8/4KB2 w - - 0 1", "f1b5", Black, 0, "Bf1-b5 ", ".Bf1-b5", "Bf1-b5 "},
      {"promotion letter lost to the mark", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", White, 0, " e7-e8Q",
       ". e7-e8", " e7-e8 "},
      {"own castling", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", White, 0, "  O-O  ", ".  O-O ", "  O-O  "},
      {"opponent's castling in force mode, nine characters", "4k2r/8/8/8/8/8/8/4K3 b k - 0 1", "e8g8", White, 1,
       "  e8-g8  ", ".  e8-g", "  e8-g "},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(setUpSearch(c.fen)) << c.name;
    game.engineSide = c.engine;
    game.forceMode = c.force;
    const Move m = findMove(c.move);
    PathMove* p = newPathMove();
    setPathMoveText(p, m);
    // The text is read later, from another position and other switches.
    makeMove(m);
    // Position, engine side and force mode are all changed before the first read. A record that
    // worked out its text only when read would show the wrong form here.
    game.engineSide = static_cast<Colour>(1 - c.engine);
    game.forceMode = static_cast<uint8_t>(1 - c.force);
    EXPECT_EQ(textOf(p), c.plain) << c.name;
    EXPECT_FALSE(captureLineMarked(p)) << c.name;
    markCaptureLine(p);
    EXPECT_TRUE(captureLineMarked(p)) << c.name;
    EXPECT_EQ(textOf(p), c.marked) << c.name;
    unmarkCaptureLine(p);
    EXPECT_FALSE(captureLineMarked(p)) << c.name;
    EXPECT_EQ(textOf(p), c.unmarked) << c.name;
    markCaptureLine(p);
    EXPECT_EQ(textOf(p), c.marked) << c.name;
    // Set again, the record shows the new text whole.
    unmakeMove();
    // The move belongs to the position before it was made, so the position and both switches are
    // put back before the text is set again. That also wipes the trace of earlier marks, and the
    // promotion letter returns.
    game.engineSide = c.engine;
    game.forceMode = c.force;
    setPathMoveText(p, m);
    EXPECT_EQ(textOf(p), c.plain) << c.name;
    freeLine(p);
  }
  game.forceMode = 0;

  // A record whose move was never set (its search was stopped) shows
  // nothing, and "." when marked.
  PathMove* empty = newPathMove();
  EXPECT_EQ(textOf(empty), "");
  markCaptureLine(empty);
  EXPECT_EQ(textOf(empty), ".");
  unmarkCaptureLine(empty);
  EXPECT_EQ(textOf(empty), "");
  freeLine(empty);
}

TEST(PathMoveText, EveryMoveAndContextAsTheMarksInPlaceWouldShowIt) {
  // Besides the initial position, the other two bring in castling, promotions, captures and, with
  // White to move, an en passant capture.
  const char* kFens[] = {kInitial, "r3k2r/1P6/8/3pP3/8/8/6p1/R3K2R w KQkq d6 0 1",
                         "r3k2r/1P6/8/3pP3/8/8/6p1/R3K2R b KQkq - 0 1"};
  for (const char* fen : kFens)
    for (int context = 0; context < 4; ++context) {
      ASSERT_TRUE(setUpSearch(fen));
      game.engineSide = (context & 1) ? White : Black;
      game.forceMode = static_cast<uint8_t>(context >> 1);
      for (const Move& m : legalMoves()) {
        char text[10];
        formatMoveText(m, text);
        PathMove* p = newPathMove();
        setPathMoveText(p, m);
        const std::string name = std::string(fen) + " " + coordinate(m) + " context " + std::to_string(context);
        EXPECT_EQ(textOf(p), text) << name;
        // The first round loses the seventh character. The second shows that marking and unmarking
        // again changes nothing more, in the record as in the plain text.
        for (int round = 0; round < 2; ++round) {
          markInPlace(text);
          markCaptureLine(p);
          EXPECT_EQ(textOf(p), text) << name << " marked";
          unmarkInPlace(text);
          unmarkCaptureLine(p);
          EXPECT_EQ(textOf(p), text) << name << " unmarked";
        }
        freeLine(p);
      }
    }
  game.forceMode = 0;
}

// A line of these moves played from the position, recorded as the search
// records them (White is the engine); the position is left where they end.
PathMove* lineOf(const char* fen, const std::vector<const char*>& moves) {
  EXPECT_TRUE(setUpSearch(fen));
  game.engineSide = White;
  PathMove* head = nullptr;
  // Points at the link to be filled next, first the head and then each record's next, so the line
  // grows in playing order without a special case for its first record. An empty move list returns
  // null.
  PathMove** tail = &head;
  for (const char* t : moves) {
    const Move m = findMove(t);
    PathMove* p = newPathMove();
    // The text is set before the move is made, as it is written from the position in which the
    // move is played.
    setPathMoveText(p, m);
    makeMove(m);
    *tail = p;
    tail = &p->next;
  }
  return head;
}

TEST(PrintLine, SixEightColumnFieldsPerRow) {
  const std::string blank8(8, ' ');
  struct Case {
    const char* name;
    const char* fen;
    std::vector<const char*> moves;
    bool marked;
    std::string expected;
  };
  // A field is the seven-character text and a blank. A row that has begun is filled up to six
  // fields, but an empty line prints nothing at all. The line break comes before the seventh move
  // and not after the sixth, so a row that is just full ends without one. The second row starts
  // with 21 blanks and then has six fields of its own.
  const Case kCases[] = {
      {"empty", kInitial, {}, false, ""},
      {"one pawn move", kInitial, {"e2e4"}, false, " e2-e4  " + blank8 + blank8 + blank8 + blank8 + blank8},
      {"six moves fill the row", kInitial, {"g1f3", "g8f6", "c2c4", "e7e6", "b1c3", "f8b4"}, false,
       "Ng1-f3  Ng8-f6   c2-c4   e7-e6  Nb1-c3  Bf8-b4  "},
      {"seven moves start a second row", kInitial, {"g1f3", "g8f6", "c2c4", "e7e6", "b1c3", "f8b4", "d1c2"}, false,
       "Ng1-f3  Ng8-f6   c2-c4   e7-e6  Nb1-c3  Bf8-b4  \n" + std::string(21, ' ') + "Qd1-c2  " + blank8 + blank8 +
           blank8 + blank8 + blank8},
      {"capture-search mark", "4k3/8/8/1q6/8/8/8/4KB2 w - - 0 1", {"f1b5"}, true,
       ".Bf1xb5 " + blank8 + blank8 + blank8 + blank8 + blank8},
  };
  for (const Case& c : kCases) {
    PathMove* line = lineOf(c.fen, c.moves);
    if (c.marked) markCaptureLine(line);
    EXPECT_EQ(capturedOutput([&] { printLine(line); }), c.expected) << c.name;
    freeLine(line);
  }
}

TEST(PrintThinkingLine, DepthValueTimeNodesAndLine) {
  // The line used in all the rows has two moves, which leaves four of the six fields blank.
  const std::string rest = std::string(8 * 4, ' ');
  struct Case {
    const char* name;
    int depth, value;
    uint8_t post, ics, edited, mate;
    std::string expected;  // "T" stands for the elapsed centiseconds
  };
  // The depth takes two columns, and 40 is shown as 0 while 31 is still shown. With post off
  // nothing is printed, whatever the other switches say. The mate note needs both the mate and an
  // edited position, and the ICS copy follows the normal line without it.
  const Case kCases[] = {
      {"plain", 5, 37, 1, 0, 0, 0, " 5 37 T 777 Ng1-f3   e7-e5  " + rest + "\n"},
      {"depth 31 shown", 31, -12, 1, 0, 0, 0, "31 -12 T 777 Ng1-f3   e7-e5  " + rest + "\n"},
      {"depth 40 shows 0", 40, 0, 1, 0, 0, 0, " 0 0 T 777 Ng1-f3   e7-e5  " + rest + "\n"},
      {"post off, even in ICS mode", 5, 37, 0, 1, 1, 1, ""},
      {"mate note needs an edited position", 3, 9997, 1, 0, 0, 1, " 3 9997 T 777 Ng1-f3   e7-e5  " + rest + "\n"},
      {"mate note", 3, 9997, 1, 0, 1, 1, " 3 9997 T 777 Ng1-f3   e7-e5  " + rest + " (--> Shortest mate found!)\n"},
      {"ICS copy without the note", 2, -5, 1, 1, 1, 1,
       " 2 -5 T 777 Ng1-f3   e7-e5  " + rest + " (--> Shortest mate found!)\n" +
           "tellics whisper kibitz  2 tellics whisper kibitz -5 tellics whisper kibitz T tellics whisper kibitz 777 "
           "Ng1-f3   e7-e5  " +
           rest + "\n"},
  };
  search.rootLines[0] = lineOf(kInitial, {"g1f3", "e7e5"});
  search.nodeCount = 777;
  // An elapsed time of 12.345 s is 1234 in centiseconds. Allowing up to 1239 gives the printing
  // some 50 ms to get there; a longer delay would leave the number in place and fail the
  // comparison.
  const std::regex elapsed(" 123[4-9] ");  // read a little after 12.345 s
  for (const Case& c : kCases) {
    game.postMode = c.post;
    game.icsMode = c.ics;
    game.positionEdited = c.edited;
    search.shortestMateFound = c.mate;
    // Set anew for each row just before printing, so the time spent on earlier rows does not add
    // up.
    search.searchStartTime = clockSeconds() - 12.345;
    const IterationReport report{c.depth, c.value, search.nodeCount, search.searchStartTime, search.rootLines[0],
                                 c.mate != 0, 1, c.depth, reportExact, true};
    const std::string out = capturedOutput([&] { printThinkingLine(report); });
    EXPECT_EQ(std::regex_replace(out, elapsed, " T "), c.expected) << c.name;
  }
  freeLine(search.rootLines[0]);
  // The slot is shared with the searches of other tests, which must not find a pointer to a record
  // already given back.
  search.rootLines[0] = nullptr;
  game.postMode = 0;
  game.icsMode = game.positionEdited = search.shortestMateFound = 0;
}

TEST(Statistics, PrintedWhenShowHashStatsIsOn) {
  ASSERT_TRUE(setUpSearch("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1"));
  // Switched on only around this one search, so the other tests' output stays free of statistics.
  settings.showHashStats = 1;
  const ThinkResult r = runThink(3);
  settings.showHashStats = 0;
  const std::string out = withoutBlankLines(r.output);
  EXPECT_NE(out.find("[0 positions remaining in transposition table]\n"), std::string::npos) << out;
  // The expected text is built from the counters as the search left them, so this checks that the
  // printed figures are the final ones and not that they have particular values.
  EXPECT_NE(out.find(std::to_string(search.nodeCount) + " nodes (int:" + std::to_string(search.interiorCount) +
                     ", leaf:" + std::to_string(search.leafCount) + ", quies:" + std::to_string(search.quiesCount) + "), "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" filled ("), std::string::npos) << out;
  EXPECT_NE(out.find(std::to_string(search.ttCollisions) + " collisions, "), std::string::npos) << out;
  EXPECT_NE(out.find(std::to_string(lists.generatedMoves) + " moves in " + std::to_string(lists.generateCalls) + " times ("),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Error (illegal moves)"), std::string::npos) << out;
}

// --- The root ---------------------------------------------------------------

TEST(Think, ShortestMateStopsTheSearch) {
  ASSERT_TRUE(setUpSearch("r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4"));
  game.postMode = 1;
  const ThinkResult r = runThink(8);
  game.postMode = 0;
  // Mate on the first ply is worth 10000 - 1 = 9999 and no later mate can beat it. The search
  // therefore stops after depth 1 although 8 were allowed.
  EXPECT_EQ(r.score, 9999);
  EXPECT_EQ(coordinate(r.move), "f3f7");
  const std::string out = withoutBlankLines(r.output);
  EXPECT_EQ(countOf(out, "\n"), 2) << out;  // one thinking line and the note
  // A reverse search that may start only at position 0 is a test for the beginning of the text:
  // the one thinking line must be that of depth 1.
  EXPECT_EQ(out.rfind(" 1 ", 0), 0u) << out;
  EXPECT_NE(out.find("--> Shortest mate found, stop searching\n"), std::string::npos) << out;
}

TEST(Think, BestValueLosesStopsTheSearch) {
  // Black's only move walks into mate: the value is -9998 from depth 2 on.
  ASSERT_TRUE(setUpSearch("7k/8/6KQ/8/8/8/8/8 b - - 0 1"));
  game.postMode = 1;
  const ThinkResult r = runThink(9);
  game.postMode = 0;
  // The king's only move is to g8, after which the queen mates on g7. That is two plies from the
  // root, so the value is -10000 + 2, and depth 1 cannot see it yet.
  EXPECT_EQ(r.score, -9998);
  EXPECT_EQ(coordinate(r.move), "h8g8");
  const std::string out = withoutBlankLines(r.output);
  EXPECT_EQ(countOf(out, "\n"), 3) << out;  // depths 1 and 2, then the note
  EXPECT_NE(out.find("--> Best value loses, stop searching\n"), std::string::npos) << out;
}

TEST(Think, DeadlineAlreadyPassedPlaysTheFirstOrderedMove) {
  ASSERT_TRUE(setUpSearch("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
  std::vector<Move> ordered = legalMoves();
  // The expected order is worked out before the search with no last move and an empty history
  // table, the state in which the root is to sort. Either of them left over from another search
  // could put a different move first.
  pos.lastMoveTo = 0;
  memset(search.historyTable, 0, sizeof search.historyTable);
  sortRootMoves(ordered.data(), static_cast<int>(ordered.size()));
  game.postMode = 1;
  // A budget of 0 has run out before the first move is searched, yet a legal move must come back.
  // The score is 0 and not the 250 handed in, unlike the search with no iterations below.
  const ThinkResult r = runThink(6, 0, 250);
  game.postMode = 0;
  EXPECT_EQ(r.score, 0);
  EXPECT_TRUE(sameMove(r.move, ordered[0])) << coordinate(r.move) << " instead of " << coordinate(ordered[0]);
  EXPECT_EQ(withoutBlankLines(r.output), "");
  EXPECT_EQ(search.nodeCount, 1u);  // the first iteration's own count, nothing searched
}

TEST(Think, DepthLimitZeroReturnsNoMove) {
  ASSERT_TRUE(setUpSearch("4k3/8/8/1q6/8/8/8/4KB2 w - - 0 1"));
  const uint16_t paths = search.allocatedPathMoves;
  // An unusual value, set so that a search changing the start ply without putting it back would be
  // noticed.
  search.startPly = 3;
  game.postMode = 1;
  // With no iteration allowed there is no move, and the score handed in, 123, comes back
  // unchanged.
  const ThinkResult r = runThink(0, kNoClock, 123);
  game.postMode = 0;
  EXPECT_EQ(r.move.from, 0);
  EXPECT_EQ(r.score, 123);
  EXPECT_EQ(search.startPly, 3);
  EXPECT_EQ(withoutBlankLines(r.output), "");
  EXPECT_GT(search.nodeCount, 1u);  // the capture search did run
  EXPECT_EQ(search.allocatedPathMoves, paths);
}

TEST(Think, NoLegalMoveAtTheRoot) {
  struct Case {
    const char* name;
    const char* fen;
    float lastScore;
    int resign;
    const char* expected;
  };
  // The result of a mate is announced when the last score was 9999, or when it was -9999 and
  // resigning is allowed; otherwise the mate rows print nothing. In the stalemate row the last
  // score is 0 and resigning is off.
  const Case kCases[] = {
      {"White mated after announcing", "7k/8/8/8/8/8/5PPP/r5K1 w - - 0 1", 9999.0f, 0, "0-1 {Black mates}\n"},
      {"Black mated after announcing", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 9999.0f, 0, "1-0 {White mates}\n"},
      {"mated, resigning allowed", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", -9999.0f, 1, "1-0 {White mates}\n"},
      {"mated, no resigning", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", -9999.0f, 0, ""},
      {"mated, other score", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 120.0f, 0, ""},
      {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0.0f, 0, "1/2-1/2 {Stalemate}\n"},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(setUpSearch(c.fen)) << c.name;
    driver.lastBestScore = c.lastScore;
    settings.useResign = c.resign;
    // Starts as White in all the rows so that the change to Black made by the driver's report can
    // be seen, along with the switch to force mode.
    game.engineSide = White;
    const ThinkResult r = runThink(4, kNoClock, 55);
    EXPECT_EQ(withoutBlankLines(r.output), "") << c.name;
    EXPECT_EQ(r.move.from, 0) << c.name;
    // The score handed in comes back untouched, and the missing move is told by the from square of
    // 0 and the flag. The search prints nothing itself: the message comes from the driver
    // afterwards.
    EXPECT_EQ(r.score, 55) << c.name;
    EXPECT_TRUE(engineResult().noLegalMove) << c.name;
    EXPECT_EQ(search.ttWrites, 0u) << c.name;
    // The driver's verdict on what the search handed up.
    EXPECT_EQ(withoutBlankLines(capturedOutput(reportNoLegalMove)), c.expected) << c.name;
    EXPECT_EQ(game.engineSide, Black) << c.name;
    EXPECT_EQ(game.forceMode, 1) << c.name;
  }
  // The game carries the verdict to the next search, which stops after its
  // first root move; a root with moves clears it, and the one after runs whole.
  ASSERT_TRUE(setUpSearch(kCases[0].fen));
  SearchLimits limits;
  limits.iterationLimit = 4;
  // Without a clock the node counts compared below do not depend on the speed of the machine.
  limits.budgetMs = kNoClock;
  capturedOutput([&] { searchPosition(limits); });
  ASSERT_TRUE(engineResult().noLegalMove);
  // A position of the same game (a set-up would be a new game, which forgets it).
  ASSERT_EQ(setUpFenPosition(kInitial), nullptr);
  // The same limits object is used for all three searches, and the search writes
  // stopAfterFirstMove into it. The flag is set here from the earlier verdict and must be cleared
  // again by the next call.
  capturedOutput([&] { searchPosition(limits); });
  EXPECT_TRUE(limits.stopAfterFirstMove);
  EXPECT_NE(engineResult().move.from, 0);
  EXPECT_FALSE(engineResult().noLegalMove);
  const uint64_t stoppedNodes = engineResult().nodes;
  capturedOutput([&] { searchPosition(limits); });
  EXPECT_FALSE(limits.stopAfterFirstMove);
  // A factor of ten tells a whole search from one cut after its first root move without fixing a
  // node count.
  EXPECT_GT(engineResult().nodes, 10 * stoppedNodes);
  driver.lastBestScore = 0.0f;
  settings.useResign = 0;
  game.forceMode = 0;
}

TEST(Think, DepthCapFollowsTheBudgetAndThePosition) {
  struct Case {
    const char* name;
    int budget;
    uint8_t checks;  // what the latest analysis left
    uint8_t bare, pawnsOnly;  // of the side to move
    int before, expected;
  };
  // From 3000 upwards the cap becomes 96, or 10 if the last analysis left a check, and the
  // material does not matter. At 2999 it becomes 12 for a side to move with a bare king or only
  // pawns, and otherwise keeps its value. Each starting value differs from the expected one,
  // except in the row where nothing may change.
  const Case kCases[] = {
      {"long budget, no check", 3000, 0, 0, 1, 12, 96},
      {"long budget, check left over", 3000, 1, 0, 0, 96, 10},
      {"short budget, only pawns", 2999, 0, 0, 1, 96, 12},
      {"short budget, bare king", 2999, 0, 1, 0, 96, 12},
      {"short budget, pieces: unchanged", 2999, 1, 0, 0, 40, 40},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(setUpSearch("4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1")) << c.name;
    // The flags are written after the set-up and need not fit the pieces on the board; only the
    // flags are meant to decide here.
    material.bareKing[White] = c.bare;
    material.onlyPawns[White] = c.pawnsOnly;
    material.bareKing[Black] = material.onlyPawns[Black] = 1;  // the other side does not count
    depthCap = c.before;
    pins.checkCount = c.checks;
    runThink(1, c.budget);
    EXPECT_EQ(depthCap, c.expected) << c.name;
  }
  material.bareKing[White] = material.bareKing[Black] = material.onlyPawns[White] = material.onlyPawns[Black] = 0;
  // The cap is a global that the short-budget case leaves as it found it, so a low value would
  // limit the searches of later tests.
  depthCap = 96;
}

TEST(Think, TableMoveIsSearchedFirstAndTheResultStored) {
  ASSERT_TRUE(setUpSearch(kInitial));
  game.postMode = 1;
  // At depth 0 the entry is too shallow to answer the root, so only its move can have an effect.
  ttStore(pos.hashKey[pos.gamePly], 0, boundExact, 0, findMove("a2a3"), 1);
  ThinkResult r = runThink(3);
  game.postMode = 0;
  std::istringstream lines(withoutBlankLines(r.output));
  std::string line;
  int depth = 0;
  while (std::getline(lines, line)) {
    ++depth;
    EXPECT_EQ(line.rfind(" " + std::to_string(depth) + " ", 0), 0u) << line;
    if (depth == 1) {
      // The first of the two blanks in front separates the node count from the line; the second is
      // the empty piece column of a pawn move.
      EXPECT_NE(line.find("  a2-a3  "), std::string::npos) << line;
    }
  }
  EXPECT_EQ(depth, 3);

  // The root result is stored exact with the depth of the last iteration.
  TtHit hit;
  ASSERT_TRUE(ttProbe(pos.hashKey[pos.gamePly], hit));
  EXPECT_EQ(hit.bound, boundExact);
  EXPECT_EQ(hit.depth, 3);
  EXPECT_EQ(hit.value, r.score);
  EXPECT_TRUE(sameMove(hit.move, r.move));

  // A stored move that cannot be played here is reported and not used.
  ttStore(pos.hashKey[pos.gamePly], 0, boundExact, 0, Move{squareOf("e4"), squareOf("e5"), 0, 0, 0, 0}, 1);
  game.engineSide = White;
  r = runThink(1);
  EXPECT_NE(r.output.find("Illegal move: "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Error (Illegal move): "), std::string::npos) << r.output;  // only inside the tree
  // The rejected move is still counted, and the total is printed at the end of the search.
  EXPECT_NE(r.output.find("Error (illegal moves): 1\n"), std::string::npos) << r.output;
}

TEST(Think, LeavesThePositionAndReleasesEverything) {
  ASSERT_TRUE(setUpSearch("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
  const uint64_t key = pos.hashKey[pos.gamePly];
  const uint16_t ply = pos.gamePly;
  // Move lists and path records come from counted pools, so equal counts before and after the
  // search show that every path through it gave back what it took.
  const uint16_t liveLists = lists.allocatedMoveLists, paths = search.allocatedPathMoves;
  runThink(4);
  EXPECT_EQ(positionProblems(), "");
  EXPECT_EQ(pos.hashKey[pos.gamePly], key);
  EXPECT_EQ(pos.gamePly, ply);
  EXPECT_EQ(lists.allocatedMoveLists, liveLists);
  EXPECT_EQ(search.allocatedPathMoves, paths);
  EXPECT_GT(search.interiorCount, 0u);
  EXPECT_GT(search.quiesCount, 0u);
  EXPECT_EQ(search.nodeCredit, 0u);
}

// --- Solved positions -------------------------------------------------------

TEST(Think, SolvesMatesInTwoAndThree) {
  struct Case {
    const char* name;
    const char* fen;
    // A mate in two is three plies, as the defender moves once in between; a mate in three is
    // five.
    int plies;
  };
  const Case kCases[] = {
      {"Nf6+ and Bxf7", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 3},
      {"Qd8+ and Rxe8", "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", 3},
      {"Rg1+ and Rf1, Black", "6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", 3},
      {"Ra6 and the bishop", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 5},
      {"bishop sacrifice, Black", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 5},
      {"queen hunts the king, Black", "2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - 0 1", 5},
      {"queen sacrifice on h8", "r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 1", 5},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(setUpSearch(c.fen, 18)) << c.name;
    const ThinkResult r = runThink(c.plies);
    // The depth is exactly the length of the mate, so the score is 9997 for three plies and 9995
    // for five. The move is checked by its effect below and not by name, so another move that
    // mates as fast would pass.
    EXPECT_EQ(r.score, 10000 - c.plies) << c.name << ": " << coordinate(r.move);
    // The chosen move does mate in time: after it the defender is lost.
    search.stopFlag = 0;  // left set by the shortest-mate stop
    makeMove(r.move);
    // Keeps the root one ply back, where the first search had it, so the distances still agree:
    // after the first move of a mate in three plies, the defender is searched two plies deep and
    // gets -9997. Counted from the new position the value would be -9998.
    search.startPly = static_cast<uint16_t>(pos.gamePly - 1);
    PathMove* line = nullptr;
    EXPECT_EQ(searchNode(static_cast<int8_t>(c.plies - 1), -16000, 16000, line), -(10000 - c.plies)) << c.name;
    freeLine(line);
  }
}

TEST(Think, FindsTheMoveThatWinsMaterial) {
  struct Case {
    const char* name;
    const char* fen;
    int depth;
    const char* best;
  };
  // In the fork rows the gain comes only after the reply, so the depth has to cover the fork, the
  // answer and the capture. The forking pawn on d4 is backed by the one on c3.
  const Case kCases[] = {
      {"knight fork of king and rook", "r3k3/pp3ppp/8/1N6/8/8/PPP2PPP/4K3 w - - 0 1", 4, "b5c7"},
      {"knight fork of king and queen", "3q3k/6pp/8/6N1/8/8/6PP/6K1 w - - 0 1", 4, "g5f7"},
      {"pawn fork of two pieces", "4k3/8/8/2n1b3/8/2PP4/8/4K3 w - - 0 1", 4, "d3d4"},
      {"rook takes on h7", "2br2k1/2q3rn/p2NppQ1/2p1P3/Pp5R/4P3/1P3PPP/3R2K1 w - - 0 1", 6, "h4h7"},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(setUpSearch(c.fen, 18)) << c.name;
    const ThinkResult r = runThink(c.depth);
    // Only the move is required. The score appears in the failure message alone, so a change in
    // the evaluation matters here only if it changes the choice.
    EXPECT_EQ(coordinate(r.move), c.best) << c.name << " (score " << r.score << ")";
  }
}

}  // namespace

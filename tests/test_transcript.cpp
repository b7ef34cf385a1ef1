// The protocol as a GUI sees it: the built engine as a child process over
// pipes, its output compared with the exact expected text.
#include <signal.h>

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/transcript.h"

namespace {

// A ping after the set-up commands marks where the interesting part starts,
// so the expectations do not depend on the table's start-up lines.
constexpr const char* kMark = "ping 99\n";
// The engine's answer to kMark. Text from the search or the set-up that comes before it is cut
// away, so a test that uses the mark must send whatever it wants to examine after it.
constexpr const char* kPong = "pong 99\n";

// For tests that send kMark: the comparison starts right behind the pong, which lets them demand
// the exact remaining text although the start-up output before it varies with the set-up.
std::string afterMark(const TranscriptResult& r) { return afterLast(r.output, kPong); }

// The answer to "protover 2", compared as one block, so both the order and the wording count.
// "feature done=0" is not part of it: that line already answers "xboard", as the runs without
// "protover" show.
const std::string kFeatures =
    "feature colors=1\n"
    "feature myname=\"MorVane 1.35wb NC by R.Halvorn\"\n"
    "feature time=1\n"
    "feature pause=0\n"
    "feature sigint=0\n"
    "feature sigterm=0\n"
    "feature reuse=0\n"
    "feature draw=1\n"
    "feature random=0\n"
    "feature variants=\"normal,nocastle,fischerandom\"\n"
    "feature setboard=0\n"
    "feature ping=0\n"
    "feature ics=1\n"
    "feature memory=1\n"
    "feature name=1\n"
    "feature analyze=1\n"
    "feature done=1\n";

// Counts the places where part begins. The search resumes one character after the last hit, not
// behind it, so overlapping hits count as well: "aa" is found twice in "aaa". An empty part would
// match at each position and once more at the end.
int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The whole output is compared, so an extra line anywhere fails the test. The "> " before "feature
// done=0" is the console prompt: "xboard" is still read outside xboard mode, and from then on the
// replies carry no prompt.
TEST(Transcript, HandshakeSendsTheSeventeenFeatureLinesAndPong) {
  TranscriptResult r = runTranscript("xboard\nprotover 2\nping 42\n");
  EXPECT_EQ(r.output, std::string(kBanner) + "\n> feature done=0\n" + kFeatures + "pong 42\n" + kAllocationReport);
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(Transcript, PromptPrecedesEveryReplyOutsideXboardModeAndEmptyLinesAreSkipped) {
  // Six lines go in, but two of them hold nothing or just blanks. The expected text has four
  // prompts for the four commands, so a prompt printed for a skipped line would show up as a
  // difference.
  TranscriptResult r = runTranscript("ping 1\n\n   \t\npost\nnopost\nping 2\n");
  EXPECT_EQ(r.output, std::string(kBanner) + "\n> pong 1\n" + "\n> Thinking output (pv lines) is on\n" +
                          "\n> Thinking output (pv lines) is off\n" + "\n> pong 2\n" + kAllocationReport);
}

// The two ways to end differ in what is printed last. End of input gives the allocation report;
// "quit" prints its farewell without that report, and the "ping 1" behind it gets no answer. With
// a server named by "ics", the farewell is also sent there through "tellics".
TEST(Transcript, EndOfInputReportsAllocationsButQuitEndsAtOnce) {
  TranscriptResult eof = runTranscript("xboard\n");
  EXPECT_EQ(eof.output, std::string(kBanner) + "\n> feature done=0\n" + kAllocationReport);
  EXPECT_EQ(eof.exitStatus, 0);

  TranscriptResult quit = runTranscript("xboard\nquit\nping 1\n");
  EXPECT_EQ(quit.output, std::string(kBanner) + "\n> feature done=0\n\nmorvane terminating!\n");
  EXPECT_EQ(quit.exitStatus, 0);

  TranscriptResult ics = runTranscript("xboard\nics chess.example\nquit\n");
  EXPECT_EQ(afterLast(ics.output, "feature done=0\n"),
            "\nmorvane terminating!\ntellics say morvane terminating!\n");
}

// The same line is sent in two games that differ by one played move, so the move alone decides
// between silence and an error. "force" keeps the engine from answering e2e4 with a move of its
// own.
TEST(Transcript, UnknownCommandsAreSilentUntilTheFirstMove) {
  struct Row {
    const char* word;
    const char* afterFirstMove;
  };
  // The error line repeats the word as it was typed. The last row holds bytes outside ASCII, which
  // must come back unchanged.
  const Row rows[] = {
      {"foo", "Error (unknown command): foo\n"},
      {"exit", "Error (unknown command): exit\n"},          // only a command while analysing
      {"e4xd5", "Error (unknown command): e4xd5\n"},        // a capture sign is never a move
      {"0-0", "Error (unknown command): 0-0\n"},            // castling in digits neither
      {"\xc3\xa9t\xc3\xa9", "Error (unknown command): \xc3\xa9t\xc3\xa9\n"},
  };
  for (const Row& row : rows) {
    const std::string line = std::string(row.word) + "\n";
    // With no move played, the allocation report has to follow the mark directly; this shows that
    // the word caused no output at all.
    TranscriptResult before = runTranscript("xboard\nnew\nforce\n" + std::string(kMark) + line);
    EXPECT_EQ(afterMark(before), kAllocationReport) << "before any move: " << row.word;
    TranscriptResult after = runTranscript("xboard\nnew\nforce\ne2e4\n" + std::string(kMark) + line);
    EXPECT_EQ(afterMark(after), std::string(row.afterFirstMove) + kAllocationReport)
        << "after the first move: " << row.word;
  }
}

TEST(Transcript, VariantAnswersOnlyForNamesItDoesNotAnnounce) {
  // Four "variant" lines produce one line of output. The two announced names are accepted in
  // silence, and the unannounced name and the bare command give a single reply between them.
  TranscriptResult r = runTranscript("xboard\nvariant normal\nvariant nocastle\nvariant suicide\nvariant\n");
  EXPECT_EQ(afterLast(r.output, "feature done=0\n"), std::string("unknown variant\n") + kAllocationReport);
}

TEST(Transcript, MemoryAndTableOptionsChooseTheTableSize) {
  struct Row {
    std::vector<std::string> arguments;
    const char* commands;
    // The expected table size as a power of two: 19 stands for 524288 entries.
    int bits;
  };
  // The sizes in the rows are megabytes, at 20 bytes an entry. Beyond the listed sizes the bits
  // can be worked out: 2^24 entries take 320 MB and 2^25 take 640 MB, so "memory 500" gives 24,
  // while "memory 200" stays at 23 with 160 MB. The listed sizes do not rise steadily (18 gives 20
  // bits, 32 gives 19), so take no row from its neighbours. A later "memory" replaces an earlier
  // one, but an option on the command line outranks it: the last row keeps 18 where "memory 3"
  // alone gives 16.
  const Row rows[] = {
      {{}, "", 19},
      {{}, "memory 3\n", 16},
      {{}, "memory 16\n", 18},
      {{}, "memory 17\n", 18},
      {{}, "memory 18\n", 20},
      {{}, "memory 32\n", 19},
      {{}, "memory 64\n", 22},
      {{}, "memory 199\n", 23},  // the listed sizes end below 200 MB
      {{}, "memory 200\n", 23},  // beyond them the largest table that fits
      {{}, "memory 500\n", 24},
      {{}, "memory 16\nmemory 500\n", 24},
      {{"-hash-22"}, "", 20},
      {{"-hash-32"}, "", 19},
      {{"-hash-6", "-hash-3"}, "", 16},
      {{"-hash-12", "-unknown"}, "memory 3\n", 18},
  };
  for (const Row& row : rows) {
    EngineOptions options;
    options.arguments = row.arguments;
    // "new" comes last because the table's start-up lines must report the size left by all the
    // options and commands before it.
    TranscriptResult r = runTranscript(std::string("xboard\n") + row.commands + "new\n", options);
    const std::string line = "Choosing default nrTtBits " + std::to_string(row.bits) + "\n";
    // Checks the size a second time through the entry count, so a right bit number printed beside
    // a table of another size would fail. For 19 bits the text is "(524288 entries * 20)".
    const std::string entries = "(" + std::to_string(1L << row.bits) + " entries * 20)";
    EXPECT_NE(r.output.find(line), std::string::npos) << row.commands << " bits " << row.bits;
    EXPECT_NE(r.output.find(entries), std::string::npos) << row.commands << " bits " << row.bits;
    EXPECT_EQ(r.exitStatus, 0) << row.commands;
  }
}

TEST(Transcript, TimeCommandsAreSilentAndMissingNumbersAreReported) {
  // The first line holds well-formed commands, the second what counts as a missing number: nothing
  // after the word, a word that is no number ("st x") and a sign without digits ("ping -"). Of the
  // well-formed ones "sd" alone prints something; the clock commands add no line.
  TranscriptResult r = runTranscript(
      "xboard\nlevel 40 5 0\nlevel 40 5:30 0\ntime 30000\notim 30000\nst 10\nsd 6\nsd 200\n"
      "sd\nst x\ntime\nlevel\nmemory\nping -\n");
  EXPECT_EQ(afterLast(r.output, "feature done=0\n"),
            std::string("\ndepth set to 6\n\ndepth set to 200\n") + "Error (missing number): sd\n" +
                "Error (missing number): st\n" + "Error (missing number): time\n" +
                "Error (missing number): level\n" + "Error (missing number): memory\n" +
                "Error (missing number): ping\n" + kAllocationReport);
}

// After e2e4 it is the engine's turn, but a depth of 0 leaves it nothing to search. It has to go
// on reading, answer the ping, and move once "sd 1" arrives.
TEST(Transcript, DepthLimitZeroWaitsWithOneErrorLineUntilAnotherDepth) {
  for (const char* limit : {"sd 0\n", "sd 0\nsd 0\n"}) {
    TranscriptResult r =
        runTranscript(std::string("xboard\nnew\n") + kMark + limit + "e2e4\nping 5\nsd 1\n");
    const std::string out = afterMark(r);
    // The second limit repeats "sd 0", and the error must still appear once, not once per command.
    EXPECT_EQ(countOf(out, "Error (depth limit): a depth of 0 allows no search\n"), 1) << limit << out;
    const size_t error = out.find("Error (depth limit)");
    const size_t pong = out.find("pong 5\n");
    const size_t move = out.find("\nmove ");
    // A missing move would be npos, the largest size_t, and the last comparison below would then
    // pass for nothing. A missing pong needs no such check, because npos makes that same
    // comparison fail.
    ASSERT_NE(move, std::string::npos) << limit << out;
    EXPECT_LT(error, pong) << limit;
    EXPECT_LT(pong, move) << "the engine moves only after sd 1: " << limit;
    EXPECT_EQ(r.exitStatus, 0);
  }
}

TEST(Transcript, EditDialogueBuildsThePositionAndReportsItsErrors) {
  // "#" empties the board, "c" changes the colour being placed and "." ends the dialogue. White
  // gets king, queen, eight pawns on the second rank and five on the third, fifteen pieces in all;
  // Nh8 fills the last place and Ng8 is refused. "ke8" brings no error although e8 is taken, so
  // the line is dropped before its square is looked at.
  const std::string input =
      "xboard\nnew\nforce\n" + std::string(kMark) +
      "edit\n#\nKe1\nQd1\nPa2\nPb2\nPc2\nPd2\nPe2\nPf2\nPg2\nPh2\nPa3\nPb3\nPc3\nPd3\nPe3\n"
      "c\nKe8\nPe7\nPe7\n"  // an occupied square
      "ke8\nXa1\nPi9\nP\n"  // ignored lines
      "c\nNh8\nNg8\n.\n";   // the sixteenth white piece, then a seventeenth
  TranscriptResult r = runTranscript(input);
  // "edit" builds the table again: compare what follows its start-up lines.
  std::string out = afterLast(r.output, " bytes\n");
  // Removes the blank lines left in front, so the comparison starts at the first error and does
  // not depend on how many there are.
  out.erase(0, out.find_first_not_of('\n'));
  // An error names the piece with its colour in front: B for the second pawn on e7, W for the
  // knight too many. The position key is masked, because the test is about the board and not the
  // key's value.
  EXPECT_EQ(maskKeys(out),
            "ERROR: wrong square in piece 'BPe7'\n"
            "ERROR: wrong square in piece 'WNg8'\n"
            "WTM\t5440+0 3280+0\t(KEY)\n"
            "+--------------------------+\n"
            "8 |:::   :::   :k:   ::: N |\n"
            "7 |   :::   ::: p :::   :::|\n"
            "6 |:::   :::   :::   :::   |\n"
            "5 |   :::   :::   :::   :::|\n"
            "4 |:::   :::   :::   :::   |\n"
            "3 | P :P: P :P: P :::   :::|\n"
            "2 |:P: P :P: P :P: P :P: P |\n"
            "1 |   :::   :Q: K :::   :::|\n"
            "+--------------------------+\n"
            "    A  B  C  D  E  F  G  H\n" +
                std::string(kAllocationReport));
}

TEST(Transcript, TakeBackNamesEachMoveWithItsNumber) {
  // The first "undo" meets an empty game and reports it. The four take-back commands after d2d4
  // yield the three moves, newest first, and one more error. At the end "undo 5" finds just two
  // moves: it takes both back and stops without an error line.
  TranscriptResult r = runTranscript(std::string("xboard\nnew\nforce\n") + kMark +
                                     "undo\ne2e4\ne7e5\nd2d4\nundo 0\nremove\nundo\nundo\n"
                                     "e2e4\ne7e5\nundo 5\n");
  EXPECT_EQ(afterMark(r), std::string("ERROR: no moves to take back\n") +
                              "Undoing move 2. d2-d4 \n"
                              "Undoing move 1... e7-e5 \n"
                              "Undoing move 1. e2-e4 \n"
                              "ERROR: no moves to take back\n"
                              "Undoing move 1... e7-e5 \n"
                              "Undoing move 1. e2-e4 \n" +
                              kAllocationReport);
}

// The upper half of the board, shared by the two diagrams below because Black has not moved in
// either. Lower case is Black, upper case White, and colons mark the light squares: h1 is ":R:"
// while the dark a1 is plain " R ".
const std::string kRanks =
    "+--------------------------+\n"
    "8 |:r: n :b: q :k: b :n: r |\n"
    "7 | p :p: p :p: p :p: p :p:|\n"
    "6 |:::   :::   :::   :::   |\n"
    "5 |   :::   :::   :::   :::|\n";

TEST(Transcript, DiagramOfTheInitialPositionPrecedesTheEnginesFirstMove) {
  // "sd 1" keeps the search short. "go" after "new" makes the engine play White, so the diagram
  // shows the untouched initial position with White to move.
  TranscriptResult r = runTranscript(std::string("xboard\nnew\nsd 1\n") + kMark + "go\n");
  const std::string out = maskKeys(afterMark(r));
  const std::string diagram = "WTM\tWS WL BS BL 6980+384 6980+336\t(KEY)\n" + kRanks +
                              "4 |:::   :::   :::   :::   |\n"
                              "3 |   :::   :::   :::   :::|\n"
                              "2 |:P: P :P: P :P: P :P: P |\n"
                              "1 | R :N: B :Q: K :B: N :R:|\n"
                              "+--------------------------+\n"
                              "    A  B  C  D  E  F  G  H\n"
                              "# move count = 1\n";
  EXPECT_NE(out.find(diagram), std::string::npos) << out;
  // Which move the engine picks is left open; just its form is fixed. A pawn move has a blank
  // where a piece has its letter. Captures and castling would not match, but neither is possible
  // on the first move.
  EXPECT_TRUE(std::regex_search(out, std::regex("\nmove  ?[ NBRQK][a-h][1-8]-[a-h][1-8] \n"))) << out;
}

TEST(Transcript, DiagramAfterE2E4ShowsBlackToMoveAndTheEnPassantSquare) {
  TranscriptResult r = runTranscript(std::string("xboard\nnew\nsd 1\n") + kMark + "e2e4\n");
  const std::string out = maskKeys(afterMark(r));
  // White's second number is left open, since it may change with the pawn on e4. Black's stays at
  // the 336 of the initial position.
  const std::regex status("BTM\te3\tWS WL BS BL 6980\\+[0-9]+ 6980\\+336\t\\(KEY\\)\n");
  EXPECT_TRUE(std::regex_search(out, status)) << out;
  // The text stops at "best move score = ", so the value of the search is not fixed here.
  const std::string board = kRanks +
                            "4 |:::   :::   :P:   :::   |\n"
                            "3 |   :::   :::   :::   :::|\n"
                            "2 |:P: P :P: P ::: P :P: P |\n"
                            "1 | R :N: B :Q: K :B: N :R:|\n"
                            "+--------------------------+\n"
                            "    A  B  C  D  E  F  G  H\n"
                            "# move count = 1\n\nbest move score = ";
  EXPECT_NE(out.find(board), std::string::npos) << out;
}

// Both ways into a game without "new" must first load the settings and build the position. The
// message about the missing settings file shows that the set-up ran.
TEST(Transcript, GoOrAMoveBeforeAnyNewSetsUpTheGameFirst) {
  for (const char* first : {"go\n", "e2e4\n"}) {
    TranscriptResult r = runTranscript(std::string("xboard\nsd 1\n") + first);
    EXPECT_NE(r.output.find("\nNo morvane.ini file found - setting internal default values.\n\n"), std::string::npos)
        << first;
    EXPECT_EQ(countOf(r.output, "\nmove "), 1) << first << r.output;
    // The status line tells whose turn the engine took: after "go" it thinks as White from the
    // initial position, after e2e4 as Black with e3 as the en passant square.
    EXPECT_NE(r.output.find(first[0] == 'g' ? "\nWTM\tWS WL BS BL " : "\nBTM\te3\tWS WL BS BL "), std::string::npos)
        << first;
    EXPECT_EQ(r.exitStatus, 0);
  }
}

TEST(Transcript, MoveCountLineIsNoCommentOutsideXboardMode) {
  TranscriptResult r = runTranscript("new\nsd 1\ne2e4\n");
  // No "xboard" was sent, so the line goes to a person and has no "# " in front. The newline at
  // the start of the pattern makes sure of that, as it must come directly before the words.
  EXPECT_NE(r.output.find("\nmove count = 1\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("# move count"), std::string::npos);
}

// Offers 1 to 4 get the optimistic answer, 5 to 9 the annoyed one and the 10th no answer at all.
// The 11th starts the cycle again, which is why eleven are sent.
TEST(Transcript, DrawAnswersRunThroughTheirCycleOfTen) {
  const std::string optimistic =
      "\ndraw offer declined!\nMorVane is still optimistic about it's chances\nto win!\n";
  // With a server, the optimistic answer is followed by copies to it. The annoyed one has no
  // copies and is therefore the same text in both runs.
  const std::string optimisticIcs =
      optimistic + "tellics say draw offer declined!\ntellics say still optimistic about my chances\n";
  const std::string annoyed =
      "\ndraw offer declined!\nWill you stop asking me for a draw! Do you think\n"
      "I'm stupid or something? - you are going to lose sucker!\n";
  std::string draws;
  for (int i = 0; i < 11; ++i) draws += "draw\n";
  for (bool ics : {false, true}) {
    const std::string setUp = ics ? "xboard\nics chess.example\nnew\nforce\n" : "xboard\nnew\nforce\n";
    TranscriptResult r = runTranscript(setUp + kMark + draws);
    const std::string& first = ics ? optimisticIcs : optimistic;
    std::string expected;
    // i is the number of the offer. At 10 neither branch applies and nothing is added, which is
    // the silent place in the cycle.
    for (int i = 1; i <= 11; ++i) {
      if (i < 5 || i == 11) expected += first;
      else if (i < 10) expected += annoyed;
    }
    EXPECT_EQ(afterMark(r), expected + kAllocationReport) << (ics ? "ics" : "plain");
  }
}

// The two positions differ by one white pawn, and that decides the answer: rook against rook is
// accepted, rook and pawn against rook is declined. The "draw" is sent after the engine has
// searched and moved.
TEST(Transcript, FutileMaterialBeforeTheEnginesMoveCountsAsADrawOffer) {
  struct Case {
    const char* name;
    const char* pieces;  // the edit lines after the white king
    const char* answer;
  };
  const Case cases[] = {
      {"rook against rook", "Ra1\nc\nKe8\nRh8\n", "\nMorvane accepts your offer!\n\noffer draw\n"},
      {"rook and pawn against rook", "Ra1\nPa2\nc\nKe8\nRh8\n", "\ndraw offer declined!\n"},
  };
  for (const Case& c : cases) {
    TranscriptResult r = runTranscript(std::string("xboard\nnew\nforce\nedit\n#\nKe1\n") + c.pieces +
                                       ".\nsd 1\ngo\n" + kMark + "draw\n");
    // rfind with position 0 can match at the very start alone, so this asks whether the text
    // begins with the answer. What follows it, such as the rest of the refusal, is left open.
    EXPECT_EQ(afterMark(r).rfind(c.answer, 0), 0u) << c.name << ":\n" << afterMark(r);
  }
}

TEST(Transcript, NoLegalMoveForTheEngineEndsTheGame) {
  // White to move, stalemated: the result, then the engine waits in force
  // mode (a second "go" would find the same).
  TranscriptResult r = runTranscript(std::string("xboard\nnew\nforce\nedit\n#\nKa1\nc\nKh8\nQb3\n.\nsd 3\n") +
                                     kMark + "go\nping 5\n");
  // The queen on b3 covers a2, b1 and b2 without attacking a1, so the king has no move and is not
  // in check. The result must come without a move line, and the pong shows that the engine still
  // reads commands.
  EXPECT_EQ(afterMark(r),
            "\n[MorVane] endgame reached\n\n1/2-1/2 {Stalemate}\npong 5\n" + std::string(kAllocationReport));
}

TEST(Transcript, IcsModeCopiesRepliesToTheServer) {
  // The server is named first, because the copies depend on it. Of the opponent's two-word name
  // the first word is used.
  TranscriptResult r = runTranscript(std::string("xboard\nics chess.example\nname Alice Smith\n") +
                                     "told Bob hello there\nnew\nnopost\nsd 1\ne2e4\n" + kMark + "ics -\nname Carol\n");
  const std::string& out = r.output;
  EXPECT_NE(out.find("opponent's name is Alice\ntellics say Morvane is playing Alice\n"), std::string::npos);
  EXPECT_NE(out.find("tellics kibitz Bob hello there\n\ntellics draw\n"), std::string::npos);
  EXPECT_NE(out.find("tellics say Thanks for playing me!\n"), std::string::npos);
  const size_t move = out.find("\nmove ");
  ASSERT_NE(move, std::string::npos) << out;
  // Cuts the move out of its line: the 6 skips "\nmove ", and the length runs to the end of that
  // line. The text goes unescaped into the pattern below, so it must hold no characters special to
  // a regex.
  const std::string text = out.substr(move + 6, out.find('\n', move + 1) - move - 6);
  const size_t count = out.find("# move count = 1\n", move);
  ASSERT_NE(count, std::string::npos) << out;
  // 17 is the length of "# move count = 1\n". The copies have to start right behind it, which the
  // "^" in the pattern checks.
  const std::string copies = out.substr(count + 17);
  EXPECT_TRUE(std::regex_search(copies, std::regex("^tellics whisper kibitz " + text +
                                                   "\n\nbest move score = [-+]?[0-9]+\\.[0-9][0-9]\n"
                                                   "tellics whisper kibitz best move score = -?[0-9]+\\.[0-9][0-9]\n")))
      << copies;
  // "ics -" (no server) ends the copies.
  EXPECT_EQ(afterMark(r), std::string("opponent's name is Carol\n") + kAllocationReport);
}

// The settings turn resigning on and leave score and count alone, so the limit of -900 and the
// three bad scores in a row are the engine's defaults.
TEST(Transcript, ResignsAfterThreeBadScoresWithServerCopies) {
  EngineOptions options;
  options.withSettings = true;
  options.settings = "*use_resign 1\n";
  // The engine's lone king (White) against queen and pawns; Black answers
  // with pawn steps, which neither repeat the position nor come near White.
  TranscriptResult r = runTranscript(
      "xboard\nics chess.example\nnew\nforce\nedit\n#\nKa1\nc\nKh8\nQh7\nPa7\nPb7\nPc7\n.\nsd 2\n" +
          std::string(kMark) + "go\na7a6\nb7b6\nc7c6\n",
      options);
  const std::string out = afterMark(r);
  std::smatch m;
  // The "\\1" refers back to the first number: the copy for the server must show the same score as
  // the engine's own line, or the pair is not counted.
  const std::regex scoreLine("\\[morvane\\] score is (-[0-9]+) \\| concede score is -900\n"
                             "tellics whisper \\[morvane\\] score is \\1 \\| concede score is -900\n");
  int scores = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), scoreLine); it != std::sregex_iterator(); ++it) {
    // The score has to lie strictly below the limit; a score of exactly -900 would fail here.
    EXPECT_LT(std::stoi((*it)[1]), -900);
    ++scores;
  }
  // One search follows "go", one a7a6 and one b7b6. The third bad score ends the game, so two
  // moves are sent and c7c6 arrives after the resignation.
  EXPECT_EQ(scores, 3) << out;
  EXPECT_EQ(countOf(out, "\nmove "), 2) << "the third move is not sent";
  const std::string ending = "0-1 {White resigns}\nresign\ntellics say I resign\n" + std::string(kAllocationReport);
  // Guards the subtraction in the next line: with a shorter output the unsigned difference would
  // wrap around and substr would throw.
  ASSERT_GE(out.size(), ending.size());
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << out;
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(Transcript, SettingsEchoesAndTheUnsupportedHashSize) {
  EngineOptions options;
  options.withSettings = true;
  // A record is a "*", a key and a value; several may share a line. The unknown key at the end
  // gets no echo. "resign_score 50" is echoed as -50, so the file gives the size of the score
  // without its sign.
  options.settings =
      "MorVane settings: any text outside a record is skipped\n"
      "*use_bookthinker 1 *use_resign 1 *resign_score 50 *resign_count 3\n"
      "*time_adjust 70 *pawn_value 100 *knight_value 310 *bishop_value 320 *rook_value 510\n"
      "*queen_value 910 *king_value 3300 *pawn_value_endgame 90 *knight_value_endgame 290\n"
      "*bishop_value_endgame 330 *rook_value_endgame 520 *queen_value_endgame 920\n"
      "*king_value_endgame 3100 *castling_incentive 0 *use_draw_offer 1 *use_insuf_draw 1\n"
      "*use_three_fold_rep 1 *use_fifty_move_rule 1 *use_hashsize 64 *Use_New 1 *Use_Big1 1\n"
      "*Use_BigAll 1 *Use_Deep 1 *Use_Old 1 *show_hash_stats 1 *no_such_key 5\n";
  TranscriptResult r = runTranscript("xboard\nnew\n", options);
  // The echoes are one unbroken block, in the order of the records. A hash size of 64 is not
  // supported here and falls back to 32 MB, which gives the 19 bits at the end, as "memory 32"
  // does.
  const std::string echoes =
      "\nmorvane.ini found. Loading values....   \n\n"
      "\n[morvane] using bookthinker selected\n"
      "\n[morvane] using resign selected\n"
      "\n[morvane] resign score = -50\n"
      "\n[morvane] resign count = 3 (default)\n"
      "\n[morvane] time adjust  = 70 (default)\n"
      "\n[morvane] pawn value   = 100\n"
      "\n[morvane] knight value = 310\n"
      "\n[morvane] bishop value = 320\n"
      "\n[morvane] rook value   = 510\n"
      "\n[morvane] queen value  = 910\n"
      "\n[morvane] king value   = 3300\n"
      "\n[morvane] end pawn val   = 90\n"
      "\n[morvane] end knight val = 290\n"
      "\n[morvane] end bishop val = 330\n"
      "\n[morvane] end rook val   = 520\n"
      "\n[morvane] end queen val  = 920\n"
      "\n[morvane] end king val   = 3100\n"
      "\n[morvane] using offer-drw selected\n"
      "\n[morvane] using insuf-drw selected\n"
      "\n[morvane] using 3-fold rep selected\n"
      "\n[morvane] using 50 move rule selected\n"
      "\n[morvane] using hashsize 64mb selected\n"
      "[morvane] hash size selected not supported\n"
      "[morvane] using default 32mb hash size\n"
      "\n[morvane] hashtable keep method = new\n"
      "\n[morvane] hashtable keep method = big1\n"
      "\n[morvane] hashtable keep method = bigall\n"
      "\n[morvane] hashtable keep method = deep\n"
      "\n[morvane] hashtable keep method = old\n"
      "\n[morvane] show hash stats       = yes\n"
      "\ndone. \n\n"
      "Choosing default transpo 1\n"
      "Choosing default ref 1\n"
      "Choosing default nrTtBits 19\n";
  EXPECT_NE(r.output.find(std::string("feature done=0\n") + echoes), std::string::npos) << r.output;
  // All five keep methods were selected and echoed, yet the table reports one, New.
  EXPECT_NE(r.output.find("Keepmethod   : New\n"), std::string::npos);

  TranscriptResult missing = runTranscript("xboard\nnew\n");
  EXPECT_NE(missing.output.find("feature done=0\n\nNo morvane.ini file found - setting internal default values.\n\n"
                                "Choosing default transpo 1\n"),
            std::string::npos)
      << missing.output;

  // The same options are used again with new text. Size 22 is accepted and gives 20 bits, as the
  // argument "-hash-22" does. The refused time_adjust gets a message, and the loading still runs
  // to its end.
  options.settings = "*use_hashsize 22\n*time_adjust 100\n";
  TranscriptResult sized = runTranscript("xboard\nnew\n", options);
  EXPECT_NE(sized.output.find("\n[morvane] using hashsize 22mb selected\n"
                              "\n[morvane] time_adjust = 100 refused: it must be below 100\n"
                              "\ndone. \n\n"),
            std::string::npos)
      << sized.output;
  EXPECT_NE(sized.output.find("Choosing default nrTtBits 20\n"), std::string::npos);
}

// SIGINT would end a process that leaves it at its default action, so the engine has to deal with
// it itself.
TEST(Transcript, InterruptDoesNotStopTheEngine) {
  EngineSession session;
  ASSERT_TRUE(startEngine(session));
  sendText(session, "xboard\n");
  // Waits until the engine has answered once. A signal sent while it was still starting might
  // arrive before it was ready for one.
  ASSERT_TRUE(waitFor(session, "feature done=0\n"));
  // Three signals, so that protection that lasts for the first one alone would not pass.
  for (int i = 0; i < 3; ++i) signalEngine(session, SIGINT);
  sendText(session, "ping 7\n");
  // The pong shows that the engine survived and still reads its input. It must be seen before
  // "quit" is sent, and it marks where the last comparison starts.
  ASSERT_TRUE(waitFor(session, "pong 7\n")) << session.output;
  sendText(session, "quit\n");
  TranscriptResult r = finishEngine(session, false);
  // A signal of 0 means that the process ended by itself, not through one of the interrupts.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(afterLast(r.output, "pong 7\n"), "\nmorvane terminating!\n");
}

TEST(Transcript, AnalysisStopsForTheNextCommand) {
  EngineSession session;
  ASSERT_TRUE(startEngine(session));
  sendText(session, "xboard\nnew\nforce\ne2e4\nanalyze\n");
  // Waits for a line of the second iteration, so the commands that follow arrive while the
  // analysis is running and have to interrupt it.
  ASSERT_TRUE(waitFor(session, "\n 2 ")) << "thinking lines of the analysis" << session.output;
  // The three lines go out together. The pong can come only after "exit" has been dealt with, so
  // seeing it proves that the analysis gave way to waiting input.
  sendText(session, ".\nexit\nping 3\n");
  ASSERT_TRUE(waitFor(session, "pong 3\n")) << session.output;
  TranscriptResult r = finishEngine(session);
  EXPECT_EQ(r.exitStatus, 0);
  // Looks through the whole output, not just the end: neither the analysis nor its end may play a
  // move, and e2e4 was entered in force mode.
  EXPECT_EQ(r.output.find("\nmove "), std::string::npos) << "analysis plays no move";
}

}  // namespace

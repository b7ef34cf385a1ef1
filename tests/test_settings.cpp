// The settings file read in-process: records, values, switches and echoes.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "config/settings.h"
#include "driver/state.h"
#include "search/transtable.h"
#include "tests/support/capture.h"

namespace {

// The settings as the process started with them, taken before main runs.
const Settings kStartUp = settings;

// The process ID in the name keeps test processes that run at the same time off each other's file.
// Within one process every call gives the same path, so load() removes its file before the next
// case writes one.
std::string settingsPath() {
  return (std::filesystem::temp_directory_path() / ("morvane-settings-" + std::to_string(getpid()) + ".ini"))
      .string();
}

// Loads text as the settings file and returns what the load printed.
std::string load(const std::string& text) {
  const std::string path = settingsPath();
  {
    // The inner block closes the stream, which flushes the text to disk before loadSettings opens
    // the path. Binary mode keeps each newline as the single byte the case spells out.
    std::ofstream file(path, std::ios::binary);
    file << text;
  }
  // The capture surrounds the load alone, so the text compared below holds nothing but what
  // loadSettings printed.
  testing::internal::CaptureStdout();
  loadSettings(path.c_str());
  std::string out = testing::internal::GetCapturedStdout();
  std::filesystem::remove(path);
  const std::string head = "\n" + path + " found. Loading values....   \n\n";
  // The EXPECT forms are needed here: gtest's ASSERT macros return without a value, which a
  // function returning a string can't do.
  EXPECT_EQ(out.substr(0, head.size()), head);
  const std::string tail = "\ndone. \n\n";
  // The head ends and the tail begins with a newline. Requiring room for both lengths rules out
  // one newline being counted for both, and keeps the length in the final substr from wrapping
  // below zero.
  EXPECT_GE(out.size(), head.size() + tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  // What remains is the echoes alone: a file whose records print nothing gives an empty string,
  // and each echo brings its own leading newline.
  return out.substr(head.size(), out.size() - head.size() - tail.size());
}

// One file text, the exact echo expected from it, and a check run after the load. The checks
// capture nothing and read the global settings, so they are only meaningful until the next reset.
struct RecordCase {
  const char* file;
  const char* echo;
  std::function<bool()> holds;
};

TEST(Settings, EachRecordSetsItsValueAndEchoes) {
  // The first case also checks two neighbours, so a key that wrote to the wrong piece or the wrong
  // phase would fail. For the hash size, 22 gives 20 bits and 32 gives 19, while 64 is refused and
  // leaves 0 bits with the memory command still enabled. Numbers beyond int are clamped:
  // 99999999999 becomes 2147483647. The resign score echo puts a minus before the number read,
  // hence the double minus for a negative one.
  const RecordCase cases[] = {
      {"*pawn_value 100", "\n[morvane] pawn value   = 100\n",
       [] {
         return settings.middlegameValue[0] == 100 && settings.middlegameValue[1] == 300 &&
                settings.endgameValue[0] == 80;
       }},
      {"pawn_value 100", "", [] { return settings.middlegameValue[0] == 80; }},  // no star, no record
      {"comment *king_value_endgame 3000 more", "\n[morvane] end king val   = 3000\n",
       [] { return settings.endgameValue[5] == 3000; }},
      {"*castling_incentive 0", "", [] { return settings.castleBonus == 0; }},
      {"*Use_New 0", "", [] { return settings.useNew == 0 && settings.useBig1 == 1; }},
      {"*Use_Big1 0", "", [] { return settings.useBig1 == 0; }},
      {"*use_hashsize 22", "\n[morvane] using hashsize 22mb selected\n",
       [] { return settings.requestedTtBits == 20 && settings.memoryCommandEnabled == 0; }},
      {"*use_hashsize 32", "\n[morvane] using hashsize 32mb selected\n", [] { return settings.requestedTtBits == 19; }},
      {"*use_hashsize 64",
       "\n[morvane] using hashsize 64mb selected\n[morvane] hash size selected not supported\n"
       "[morvane] using default 32mb hash size\n",
       [] { return settings.requestedTtBits == 0 && settings.memoryCommandEnabled == 1; }},
      {"*use_hashsize 0", "", [] { return settings.requestedTtBits == 0; }},
      {"*time_adjust 150", "\n[morvane] time_adjust = 150 refused: it must be below 100\n",
       [] { return settings.timeAdjust == 0; }},
      {"*time_adjust 40 *time_adjust 100", "\n[morvane] time adjust  = 40\n"
                                           "\n[morvane] time_adjust = 100 refused: it must be below 100\n",
       [] { return settings.timeAdjust == 40; }},
      {"*time_adjust -20", "\n[morvane] time adjust  = -20\n", [] { return settings.timeAdjust == -20; }},
      {"*pawn_value 12abc", "\n[morvane] pawn value   = 12\n", [] { return settings.middlegameValue[0] == 12; }},
      {"*pawn_value +7", "\n[morvane] pawn value   = 7\n", [] { return settings.middlegameValue[0] == 7; }},
      {"*rook_value abc", "", [] { return settings.middlegameValue[3] == 0; }},
      {"*rook_value", "", [] { return settings.middlegameValue[3] == 0; }},  // the file ends: value 0
      // A key without a value takes the next record's key as its value.
      {"*queen_value\n*knight_value 5", "",
       [] { return settings.middlegameValue[4] == 0 && settings.middlegameValue[1] == 300; }},
      {"*Queen_value 5", "", [] { return settings.middlegameValue[4] == 900; }},  // keys are case-sensitive
      {"*pawn_value 99999999999", "\n[morvane] pawn value   = 2147483647\n",
       [] { return settings.middlegameValue[0] == 2147483647; }},
      {"*show_hash_stats 2", "\n[morvane] show hash stats       = yes\n", [] { return settings.showHashStats == 2; }},
      {"*use_bookthinker 1", "\n[morvane] using bookthinker selected\n", [] { return settings.bookThinkerMode == 1; }},
      {"*use_resign 1 *resign_score -99999999999",
       "\n[morvane] using resign selected\n\n[morvane] resign score = --2147483648\n",
       [] { return settings.concedeScore == -2147483647; }},  // kept negatable
      {"*resign_count 5", "", [] { return settings.resignCount == 5; }},  // echoed only with use_resign on
      {"*use_resign 1 *resign_count 5", "\n[morvane] using resign selected\n\n[morvane] resign count = 5\n",
       [] { return settings.useResign == 1 && settings.resignCount == 5; }},
  };
  for (const RecordCase& c : cases) {
    // A load leaves keys missing from the file alone, so without this reset a case would inherit
    // the values of the one before.
    settings = Settings{};
    EXPECT_EQ(load(c.file), c.echo) << c.file;
    // This must follow the load above, which fills the settings it reads. The file text in the
    // message tells which case failed.
    EXPECT_TRUE(c.holds()) << c.file;
  }
  settings = Settings{};
}

TEST(Settings, ResignScoreNeedsUseResignBeforeIt) {
  settings = Settings{};
  EXPECT_EQ(load("*use_resign 1\n*resign_score 50\n"),
            "\n[morvane] using resign selected\n\n[morvane] resign score = -50\n");
  // The score is stored at ten times the number in the file: 50 becomes 500, though the echo shows
  // -50.
  EXPECT_EQ(settings.concedeScore, 500);

  settings = Settings{};
  EXPECT_EQ(load("*resign_score 50\n*use_resign 1\n"), "\n[morvane] using resign selected\n");
  // The score record came before the switch, so it was passed over without an echo and the initial
  // 900 stands.
  EXPECT_EQ(settings.concedeScore, 900);
  // The use_resign of the earlier load counts for a later one.
  EXPECT_EQ(load("*resign_score 900\n"), "\n[morvane] resign score = -900 (default)\n");
  // The file's 900 is stored as 9000, which differs from the initial 900 and so proves that the
  // record was taken this time.
  EXPECT_EQ(settings.concedeScore, 9000);
  settings = Settings{};
}

TEST(Settings, SwitchesOnlySwitchOnAndUnnamedKeysKeepTheirValues) {
  settings = Settings{};
  // Sets up the state the second load must not undo; the non-zero time adjustment is there so that
  // its return to 0 can be seen.
  load("*use_draw_offer 1 *use_insuf_draw 1 *use_three_fold_rep 1 *use_fifty_move_rule 1 *use_resign 1\n"
       "*pawn_value 100 *time_adjust 50\n");
  EXPECT_EQ(settings.timeAdjust, 50);
  EXPECT_EQ(load("*use_draw_offer 0 *use_insuf_draw 0 *use_three_fold_rep 0 *use_fifty_move_rule 0\n"
                 "*use_resign 0 *knight_value 320\n"),
            "\n[morvane] knight value = 320\n");
  // Five switches at 1 add up to 5, so a single one cleared by its 0 record would show in the sum.
  EXPECT_EQ(settings.useDrawOffer + settings.useInsufDraw + settings.useThreeFoldRep + settings.useFiftyMoveRule +
                settings.useResign,
            5);
  // The last value read is kept apart from the switch itself: the 0 is recorded here while
  // useResign stays on.
  EXPECT_EQ(settings.lastUseResignValue, 0);
  EXPECT_EQ(settings.middlegameValue[0], 100) << "a key the file leaves out keeps its value";
  EXPECT_EQ(settings.middlegameValue[1], 320);
  EXPECT_EQ(settings.timeAdjust, 0) << "every load starts the time adjustment at 0";

  // Any non-zero value would do: it makes the reset by a load that finds no file visible.
  settings.timeAdjust = 76;
  testing::internal::CaptureStdout();
  loadSettings("no-such-directory/morvane.ini");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nNo no-such-directory/morvane.ini file found - setting internal default values.\n\n");
  EXPECT_EQ(settings.timeAdjust, 0);
  // Despite the message about default values, a missing file resets only the time adjustment of
  // the two checked here; the pawn value of the earlier load survives.
  EXPECT_EQ(settings.middlegameValue[0], 100);
  settings = Settings{};
}

// Each key writes into the record, so a fresh record undoes it: what the
// fuzzer and the tests rely on when they reset the settings.
TEST(Settings, AFreshRecordUndoesEveryKey) {
  struct KeyCase {
    const char* key;
    const char* value;
  };
  // castling_incentive: the same bonus, but one set more.
  const KeyCase cases[] = {
      {"use_bookthinker", "1"},        {"use_resign", "-1"},          {"resign_score", "50"},
      {"resign_count", "5"},           {"time_adjust", "40"},         {"pawn_value", "100"},
      {"knight_value", "320"},         {"bishop_value", "330"},       {"rook_value", "520"},
      {"queen_value", "950"},          {"king_value", "3000"},        {"pawn_value_endgame", "110"},
      {"knight_value_endgame", "280"}, {"bishop_value_endgame", "340"}, {"rook_value_endgame", "550"},
      {"queen_value_endgame", "1000"}, {"king_value_endgame", "3100"}, {"castling_incentive", "80"},
      {"use_draw_offer", "1"},         {"use_insuf_draw", "1"},       {"use_three_fold_rep", "1"},
      {"use_fifty_move_rule", "1"},    {"use_hashsize", "3"},         {"Use_New", "1"},
      {"Use_Big1", "0"},               {"Use_BigAll", "1"},           {"Use_Deep", "1"},
      {"Use_Old", "1"},                {"show_hash_stats", "1"},      {"use_coordinates", "1"},
      {"use_threads", "4"},
  };
  // The resets in these tests assign a fresh record, so they only restore the starting state if
  // the two are equal.
  EXPECT_TRUE(Settings{} == kStartUp) << "the record's initialisers are not the process's start-up values";
  for (const KeyCase& c : cases) {
    settings = Settings{};
    // resign_score counts only after a use_resign.
    if (std::string(c.key) == "resign_score") capturedOutput([] { applySetting("use_resign", "1"); });
    // Taken after the use_resign above, so that the comparison sees the change made by
    // resign_score and not the one made by the switch.
    const Settings before = settings;
    // Calls the setter directly, without a file, and captures the echo to keep it out of the
    // test's output.
    capturedOutput([&] { applySetting(c.key, c.value); });
    // A new key's value in the table must differ from its initial one, or this fails for a working
    // key. Use_Big1 is given 0 for that reason, since a fresh record holds 1.
    EXPECT_FALSE(settings == before) << c.key << " " << c.value << " left the record alone";
  }
  settings = Settings{};
}

}  // namespace

#include "driver/options.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "board/castling.h"
#include "config/settings.h"
#include "driver/tablesetup.h"
#include "driver/strength.h"
#include "driver/timecontrol.h"
#include "search/limits.h"
#include "search/transtable.h"

namespace {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void echo(const char* format, ...) {
  if (!settings.settingsEcho) return;
  va_list arguments;
  va_start(arguments, format);
  vprintf(format, arguments);
  va_end(arguments);
}

constexpr int kKeyLimit = 119;
constexpr int kValueLimit = 3999;

void setTableMegabytes(int megabytes);
void clearTable(int) {
  if (transTable != nullptr) clearTransTable();
}
void setMoveOverhead(int ms) { timing.moveOverheadMs = ms; }
void setAnalysisLines(int lines) { settings.analysisLines = lines; }
// Chess960: set-ups by its rules, castling as the king taking its own rook.
void setChess960(int on) {
  chess960 = on != 0;
  castlingNotation = on ? castlingKingTakesRook : castlingKingSteps;
}
void setUciLimitStrength(int on);
void setUciElo(int elo);
void setSkillLevel(int skill);

// UCI's Hash up to 64 GB.
constexpr int kMaxHashMegabytes = 65536;

constexpr ComboValue kKeepMethods[] = {
    {"New", "Use_New"}, {"Old", "Use_Old"}, {"Deep", "Use_Deep"}, {"Big1", "Use_Big1"}, {"BigAll", "Use_BigAll"},
};

using enum OptionKind;

}  // namespace

// UCI lists its options in this order.
constexpr OptionRow kOptionRows[] = {
    {.uciName = "Hash", .kind = spin, .defaultValue = 10, .min = 1, .max = kMaxHashMegabytes, .action = setTableMegabytes},
    {.key = "use_threads", .apply = Apply::threads, .target = &settings.useThreads, .uciName = "Threads",
     .kind = spin, .defaultValue = 1, .min = 1, .max = kMaxThreads, .commandLine = "-threads"},
    {.uciName = "Clear Hash", .kind = button, .action = clearTable},
    {.uciName = "Move Overhead", .kind = spin, .defaultValue = kMoveOverheadDefaultMs, .min = 0, .max = 5000,
     .action = setMoveOverhead},
    {.uciName = "Keep Method", .kind = combo, .defaultValue = 3, .min = 0, .max = 4, .values = kKeepMethods,
     .setUpApplies = true},
    {.key = "pawn_value", .apply = Apply::value, .target = &settings.middlegameValue[0], .echo = "pawn value  ",
     .uciName = "Pawn Value", .kind = spin, .defaultValue = 80, .min = 1, .max = 3999, .setUpApplies = true},
    {.key = "knight_value", .apply = Apply::value, .target = &settings.middlegameValue[1], .echo = "knight value",
     .uciName = "Knight Value", .kind = spin, .defaultValue = 300, .min = 0, .max = 3999, .setUpApplies = true},
    {.key = "bishop_value", .apply = Apply::value, .target = &settings.middlegameValue[2], .echo = "bishop value",
     .uciName = "Bishop Value", .kind = spin, .defaultValue = 310, .min = 0, .max = 3999, .setUpApplies = true},
    {.key = "rook_value", .apply = Apply::value, .target = &settings.middlegameValue[3], .echo = "rook value  ",
     .uciName = "Rook Value", .kind = spin, .defaultValue = 500, .min = 0, .max = 3999, .setUpApplies = true},
    {.key = "queen_value", .apply = Apply::value, .target = &settings.middlegameValue[4], .echo = "queen value ",
     .uciName = "Queen Value", .kind = spin, .defaultValue = 900, .min = 0, .max = 3999, .setUpApplies = true},
    {.key = "king_value", .apply = Apply::value, .target = &settings.middlegameValue[5], .echo = "king value  "},
    {.key = "pawn_value_endgame", .apply = Apply::value, .target = &settings.endgameValue[0], .echo = "end pawn val  ",
     .uciName = "Pawn Value Endgame", .kind = spin, .defaultValue = 80, .min = 1, .max = 3999, .setUpApplies = true},
    {.key = "knight_value_endgame", .apply = Apply::value, .target = &settings.endgameValue[1],
     .echo = "end knight val", .uciName = "Knight Value Endgame", .kind = spin, .defaultValue = 300, .min = 0,
     .max = 3999, .setUpApplies = true},
    {.key = "bishop_value_endgame", .apply = Apply::value, .target = &settings.endgameValue[2],
     .echo = "end bishop val", .uciName = "Bishop Value Endgame", .kind = spin, .defaultValue = 310, .min = 0,
     .max = 3999, .setUpApplies = true},
    {.key = "rook_value_endgame", .apply = Apply::value, .target = &settings.endgameValue[3], .echo = "end rook val  ",
     .uciName = "Rook Value Endgame", .kind = spin, .defaultValue = 500, .min = 0, .max = 3999, .setUpApplies = true},
    {.key = "queen_value_endgame", .apply = Apply::value, .target = &settings.endgameValue[4],
     .echo = "end queen val ", .uciName = "Queen Value Endgame", .kind = spin, .defaultValue = 900, .min = 0,
     .max = 3999, .setUpApplies = true},
    {.key = "king_value_endgame", .apply = Apply::value, .target = &settings.endgameValue[5], .echo = "end king val  "},
    {.key = "castling_incentive", .apply = Apply::castleBonus, .target = &settings.castleBonus, .echo = "castle bonus",
     .uciName = "Castling Incentive", .kind = spin, .defaultValue = 80, .min = 0, .max = 3999},
    {.key = "show_hash_stats", .apply = Apply::choice, .target = &settings.showHashStats,
     .echo = "\n[morvane] show hash stats       = yes\n", .uciName = "Show Statistics", .kind = check},
    // The GUI decides when the engine thinks on its opponent's time ("go
    // ponder"); the option only tells it that the engine can.
    {.uciName = "Ponder", .kind = check},
    {.uciName = "MultiPV", .kind = spin, .defaultValue = 1, .min = 1, .max = kMaxLines, .action = setAnalysisLines},
    {.uciName = "UCI_Chess960", .kind = check, .action = setChess960},
    // A level below full strength: the pair writes limit_elo as the user's word.
    {.uciName = "UCI_LimitStrength", .kind = check, .action = setUciLimitStrength},
    {.uciName = "UCI_Elo", .kind = spin, .defaultValue = kDefaultLimitElo, .min = kWeakestElo,
     .max = kFullStrengthElo, .action = setUciElo},
    {.uciName = "Skill Level", .kind = spin, .defaultValue = kFullSkill, .min = 0, .max = kFullSkill,
     .action = setSkillLevel},
    // The settings file's own.
    {.key = "use_bookthinker", .apply = Apply::switchOn, .target = &settings.bookThinkerMode, .echo = "bookthinker"},
    {.key = "use_resign", .apply = Apply::resign, .target = &settings.useResign, .echo = "resign"},
    {.key = "resign_score", .apply = Apply::resignScore, .target = &settings.concedeScore},
    {.key = "resign_count", .apply = Apply::resignCount, .target = &settings.resignCount},
    {.key = "time_adjust", .apply = Apply::timeAdjust, .target = &settings.timeAdjust},
    {.key = "use_draw_offer", .apply = Apply::switchOn, .target = &settings.useDrawOffer, .echo = "offer-drw"},
    {.key = "use_insuf_draw", .apply = Apply::switchOn, .target = &settings.useInsufDraw, .echo = "insuf-drw"},
    {.key = "use_three_fold_rep", .apply = Apply::switchOn, .target = &settings.useThreeFoldRep, .echo = "3-fold rep"},
    {.key = "use_fifty_move_rule", .apply = Apply::switchOn, .target = &settings.useFiftyMoveRule,
     .echo = "50 move rule"},
    {.key = "use_hashsize", .apply = Apply::hashSize, .target = &settings.requestedTtBits, .commandLine = "-hash-"},
    {.key = "Use_New", .apply = Apply::choice, .target = &settings.useNew,
     .echo = "\n[morvane] hashtable keep method = new\n"},
    {.key = "Use_Big1", .apply = Apply::choice, .target = &settings.useBig1,
     .echo = "\n[morvane] hashtable keep method = big1\n"},
    {.key = "Use_BigAll", .apply = Apply::choice, .target = &settings.useBigAll,
     .echo = "\n[morvane] hashtable keep method = bigall\n"},
    {.key = "Use_Deep", .apply = Apply::choice, .target = &settings.useDeep,
     .echo = "\n[morvane] hashtable keep method = deep\n"},
    {.key = "Use_Old", .apply = Apply::choice, .target = &settings.useOld,
     .echo = "\n[morvane] hashtable keep method = old\n"},
    {.key = "use_coordinates", .apply = Apply::switchOn, .target = &settings.useCoordinates, .echo = "coordinates"},
    {.key = "limit_elo", .apply = Apply::level, .target = &limitElo, .echo = "limit elo   ",
     .commandLine = "-limit-elo"},
};
constexpr int kOptionRowCount = sizeof kOptionRows / sizeof kOptionRows[0];

namespace {

constexpr int fileKeyCount() {
  int n = 0;
  for (const OptionRow& row : kOptionRows) n += row.key != nullptr;
  return n;
}
static_assert(fileKeyCount() == 32, "the settings file knows 32 keys");

// Set by the user's word: the settings file passes over these keys.
bool userSet[kOptionRowCount];

int indexOf(const OptionRow& row) { return static_cast<int>(&row - kOptionRows); }

const OptionRow* rowWithKey(const char* key) {
  for (const OptionRow& row : kOptionRows)
    if (row.key != nullptr && strcmp(row.key, key) == 0) return &row;
  return nullptr;
}

// A value: optional blanks, optional sign, digits; anything else ends it.
// Out-of-range numbers saturate instead of overflowing.
int readValue(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' ||
         *text == '\v')
    ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long v = 0;
  while (*text >= '0' && *text <= '9') {
    if (v <= INT_MAX) v = v * 10 + (*text - '0');
    ++text;
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

void applyHashSize(int v) {
  if (v == 0) return;
  echo("\n[morvane] using hashsize %dmb selected\n", v);
  for (const HashSize& size : kHashSizes) {
    if (size.label == v) {
      settings.requestedTtBits = size.bits;
      settings.memoryCommandEnabled = 0;
      return;
    }
  }
  echo("[morvane] hash size selected not supported\n");
  echo("[morvane] using default 32mb hash size\n");
}

void applyKey(const OptionRow& row, int v) {
  int* const target = row.target;
  switch (row.apply) {
    case Apply::none:
      break;
    case Apply::value:
      *target = v;
      if (v != 0) echo("\n[morvane] %s = %d\n", row.echo, v);
      break;
    case Apply::switchOn:
      if (v != 0) {
        *target = 1;
        echo("\n[morvane] using %s selected\n", row.echo);
      }
      break;
    case Apply::choice:
      *target = v;
      if (v != 0) echo("%s", row.echo);
      break;
    case Apply::resign:
      if (v != 0) *target = 1;
      settings.lastUseResignValue = v;
      if (v != 0) echo("\n[morvane] using %s selected\n", row.echo);
      break;
    case Apply::resignScore:
      if (v != 0 && settings.lastUseResignValue != 0) {
        // Kept within +-INT_MAX so that the threshold can be negated.
        const long long score = 10LL * v;
        *target = score > INT_MAX ? INT_MAX : score < -INT_MAX ? -INT_MAX : static_cast<int>(score);
        echo("\n[morvane] resign score = -%d%s", v, v == 900 ? " (default)\n" : "\n");
      }
      break;
    case Apply::resignCount:
      *target = v;
      if (settings.lastUseResignValue != 0) echo("\n[morvane] resign count = %d%s", v, v == 3 ? " (default)\n" : "\n");
      break;
    case Apply::timeAdjust:
      if (v >= 100) {
        // The budget divides by 100 - time_adjust: refuse what would break it.
        echo("\n[morvane] time_adjust = %d refused: it must be below 100\n", v);
      } else if (v != 0) {
        *target = v;
        echo("\n[morvane] time adjust  = %d%s", v, v == 70 ? " (default)\n" : "\n");
      }
      break;
    case Apply::castleBonus:
      *target = v;
      ++settings.castleBonusSets;
      if (v != 0) echo("\n[morvane] %s = %d\n", row.echo, v);
      break;
    case Apply::hashSize:
      applyHashSize(v);
      break;
    case Apply::threads:
      if (v == 0) break;
      setUseThreads(v);
      echo("\n[morvane] using %d search threads\n", settings.useThreads);
      break;
    case Apply::level:
      *target = clampedLevel(v);
      if (*target != 0)
        echo("\n[morvane] %s = %d%s\n", row.echo, *target, *target == kFullStrengthElo ? " (full strength)" : "");
      break;
  }
}

// What the row does with the value: its key, its combo's keys (the value's
// on, the others off) or its action. The user's word marks every key it
// writes.
void applyRow(const OptionRow& row, int v, bool byUser) {
  if (byUser) userSet[indexOf(row)] = true;
  if (row.key != nullptr) applyKey(row, v);
  if (row.values != nullptr)
    for (int k = row.min; k <= row.max; ++k) applyRow(*rowWithKey(row.values[k].key), k == v, byUser);
  if (row.action != nullptr) row.action(v);
}

// The engine's table size that fits the megabytes, as a use_hashsize label:
// the largest that fits, the smallest when none does. Beyond the largest
// listed size, the largest table of 2^N entries that fits (no label names
// it: the user's word still holds over the file's use_hashsize).
void setTableMegabytes(int megabytes) {
  const HashSize* chosen = &kHashSizes[0];
  for (const HashSize& size : kHashSizes) {
    const uint64_t bytes = (uint64_t{1} << size.bits) * sizeof(TtEntry);
    if (bytes <= static_cast<uint64_t>(megabytes) << 20 && size.bits > chosen->bits) chosen = &size;
  }
  const OptionRow& hashRow = *rowWithKey("use_hashsize");
  const int largestListed = kHashSizes[sizeof kHashSizes / sizeof kHashSizes[0] - 1].bits;
  const int beyond = largestTableBitsWithin(static_cast<uint64_t>(megabytes));
  if (beyond > largestListed) {
    userSet[indexOf(hashRow)] = true;
    settings.requestedTtBits = beyond;
    settings.memoryCommandEnabled = 0;
  } else {
    applyRow(hashRow, chosen->label, true);
  }
  // A table in use is rebuilt at once; otherwise the next game builds it.
  if (transTable != nullptr && nrTtBits != settings.requestedTtBits - 1) setUpTransTable();
}

// UCI_LimitStrength with UCI_Elo, else Skill Level, as the GUIs that offer
// both expect.
void setUciLevel() { applyRow(*rowWithKey("limit_elo"), uciLevel(), true); }

void setUciLimitStrength(int on) {
  uciLimitStrength = on;
  setUciLevel();
}

void setUciElo(int elo) {
  uciElo = elo;
  setUciLevel();
}

void setSkillLevel(int skill) {
  uciSkill = skill;
  setUciLevel();
}

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads one blank-delimited token, keeping at most limit characters; the
// rest of a longer token is consumed with it, so it cannot become a token
// of its own. An empty result means the file ended first.
void readToken(FILE* file, char* token, int limit) {
  int c = getc(file);
  while (c != EOF && isBlank(c)) c = getc(file);
  int length = 0;
  while (c != EOF && !isBlank(c)) {
    if (length < limit) token[length++] = static_cast<char>(c);
    c = getc(file);
  }
  token[length] = '\0';
}

// A number as the command line writes it into a word: digits only, no
// leading zero.
bool isPlainNumber(const char* text) {
  if (*text < '1' || *text > '9') return false;
  while (*text >= '0' && *text <= '9') ++text;
  return *text == '\0';
}

}  // namespace

bool sameNameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

const OptionRow* uciOptionNamed(const char* name) {
  for (const OptionRow& row : kOptionRows)
    if (row.uciName != nullptr && sameNameIgnoringCase(name, row.uciName)) return &row;
  return nullptr;
}

void setOptionByUser(const OptionRow& row, int value) { applyRow(row, value, true); }

void forgetUserOptions() {
  for (bool& set : userSet) set = false;
}

void applySetting(const char* key, const char* text) {
  if (key == nullptr || text == nullptr) return;
  const OptionRow* row = rowWithKey(key);
  // The user's word is the later one: the file does not undo it.
  if (row == nullptr || userSet[indexOf(*row)]) return;
  applyRow(*row, readValue(text), false);
}

void loadSettings(const char* name) {
  settings.timeAdjust = 0;
  FILE* file = fopen(name, "rb");
  if (file == nullptr) {
    echo("\nNo %s file found - setting internal default values.\n\n", name);
    return;
  }
  echo("\n%s found. Loading values....   \n\n", name);
  static char key[kKeyLimit + 1];
  static char value[kValueLimit + 1];
  int c;
  while ((c = getc(file)) != EOF) {
    if (c != '*') continue;
    // A record always takes two tokens, even when the second is the next
    // record's key; a record cut short by the end of the file has value 0.
    readToken(file, key, kKeyLimit);
    readToken(file, value, kValueLimit);
    applySetting(key, value);
    value[0] = '\0';
  }
  echo("\ndone. \n\n");
  fclose(file);
}

void readCommandLineOptions(int argc, char** argv) {
  const uint8_t echoing = settings.settingsEcho;
  settings.settingsEcho = 0;
  for (int i = 1; i < argc; ++i) {
    for (const OptionRow& row : kOptionRows) {
      const char* word = row.commandLine;
      if (word == nullptr) continue;
      const size_t length = strlen(word);
      if (word[length - 1] == '-') {
        if (strncmp(argv[i], word, length) == 0 && isPlainNumber(argv[i] + length))
          applyRow(row, readValue(argv[i] + length), false);
      } else if (strcmp(argv[i], word) == 0 && i + 1 < argc) {
        applyRow(row, readValue(argv[++i]), false);
      }
    }
  }
  settings.settingsEcho = echoing;
}

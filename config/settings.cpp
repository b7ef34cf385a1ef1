#include "config/settings.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

constinit Settings settings;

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

// How a key's value reaches its target, and what is echoed (nothing for 0
// unless said otherwise).
enum class Apply : uint8_t {
  value,        // the value; echo "label = value"
  switchOn,     // 1 unless the value is 0 (a load never switches off); echo "using label selected"
  choice,       // the value; echo the line as written
  // The special rows.
  resign,       // use_resign: a switch that also keeps the value read
  resignScore,  // resign_score: ten times the value, only after use_resign
  resignCount,  // resign_count: always taken, echoed only after use_resign
  timeAdjust,   // time_adjust: refused from 100 up, 0 leaves it alone
  castleBonus,  // castling_incentive: a value that also ends make's raise
  hashSize,     // use_hashsize: a row of kHashSizes
  threads,      // use_threads: 1 .. kMaxThreads, 0 leaves it alone
};

struct SettingKey {
  const char* key;
  Apply apply;
  int* target;
  const char* echo;
};

constexpr SettingKey kSettingKeys[] = {
    {"use_bookthinker", Apply::switchOn, &settings.bookThinkerMode, "bookthinker"},
    {"use_resign", Apply::resign, &settings.useResign, "resign"},
    {"resign_score", Apply::resignScore, &settings.concedeScore, nullptr},
    {"resign_count", Apply::resignCount, &settings.resignCount, nullptr},
    {"time_adjust", Apply::timeAdjust, &settings.timeAdjust, nullptr},
    {"pawn_value", Apply::value, &settings.middlegameValue[0], "pawn value  "},
    {"knight_value", Apply::value, &settings.middlegameValue[1], "knight value"},
    {"bishop_value", Apply::value, &settings.middlegameValue[2], "bishop value"},
    {"rook_value", Apply::value, &settings.middlegameValue[3], "rook value  "},
    {"queen_value", Apply::value, &settings.middlegameValue[4], "queen value "},
    {"king_value", Apply::value, &settings.middlegameValue[5], "king value  "},
    {"pawn_value_endgame", Apply::value, &settings.endgameValue[0], "end pawn val  "},
    {"knight_value_endgame", Apply::value, &settings.endgameValue[1], "end knight val"},
    {"bishop_value_endgame", Apply::value, &settings.endgameValue[2], "end bishop val"},
    {"rook_value_endgame", Apply::value, &settings.endgameValue[3], "end rook val  "},
    {"queen_value_endgame", Apply::value, &settings.endgameValue[4], "end queen val "},
    {"king_value_endgame", Apply::value, &settings.endgameValue[5], "end king val  "},
    {"castling_incentive", Apply::castleBonus, &settings.castleBonus, "castle bonus"},
    {"use_draw_offer", Apply::switchOn, &settings.useDrawOffer, "offer-drw"},
    {"use_insuf_draw", Apply::switchOn, &settings.useInsufDraw, "insuf-drw"},
    {"use_three_fold_rep", Apply::switchOn, &settings.useThreeFoldRep, "3-fold rep"},
    {"use_fifty_move_rule", Apply::switchOn, &settings.useFiftyMoveRule, "50 move rule"},
    {"use_hashsize", Apply::hashSize, nullptr, nullptr},
    {"Use_New", Apply::choice, &settings.useNew, "\n[morvane] hashtable keep method = new\n"},
    {"Use_Big1", Apply::choice, &settings.useBig1, "\n[morvane] hashtable keep method = big1\n"},
    {"Use_BigAll", Apply::choice, &settings.useBigAll, "\n[morvane] hashtable keep method = bigall\n"},
    {"Use_Deep", Apply::choice, &settings.useDeep, "\n[morvane] hashtable keep method = deep\n"},
    {"Use_Old", Apply::choice, &settings.useOld, "\n[morvane] hashtable keep method = old\n"},
    {"show_hash_stats", Apply::choice, &settings.showHashStats, "\n[morvane] show hash stats       = yes\n"},
    {"use_coordinates", Apply::switchOn, &settings.useCoordinates, "coordinates"},
    {"use_threads", Apply::threads, &settings.useThreads, nullptr},
};
static_assert(sizeof(kSettingKeys) / sizeof(kSettingKeys[0]) == 31, "the settings file knows 31 keys");

const SettingKey* findKey(const char* word) {
  for (const SettingKey& row : kSettingKeys)
    if (strcmp(row.key, word) == 0) return &row;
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

}  // namespace

void setUseThreads(int n) {
  if (n < 1) n = 1;
  if (n > kMaxThreads) n = kMaxThreads;
  settings.useThreads = n;
}

namespace {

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

void applySpecial(const SettingKey& row, int v) {
  switch (row.apply) {
    case Apply::resign:
      if (v != 0) *row.target = 1;
      settings.lastUseResignValue = v;
      if (v != 0) echo("\n[morvane] using %s selected\n", row.echo);
      break;
    case Apply::resignScore:
      if (v != 0 && settings.lastUseResignValue != 0) {
        // Kept within +-INT_MAX so that the threshold can be negated.
        const long long score = 10LL * v;
        *row.target = score > INT_MAX ? INT_MAX : score < -INT_MAX ? -INT_MAX : static_cast<int>(score);
        echo("\n[morvane] resign score = -%d%s", v, v == 900 ? " (default)\n" : "\n");
      }
      break;
    case Apply::resignCount:
      *row.target = v;
      if (settings.lastUseResignValue != 0) echo("\n[morvane] resign count = %d%s", v, v == 3 ? " (default)\n" : "\n");
      break;
    case Apply::timeAdjust:
      if (v >= 100) {
        // The budget divides by 100 - time_adjust: refuse what would break it.
        echo("\n[morvane] time_adjust = %d refused: it must be below 100\n", v);
      } else if (v != 0) {
        *row.target = v;
        echo("\n[morvane] time adjust  = %d%s", v, v == 70 ? " (default)\n" : "\n");
      }
      break;
    case Apply::castleBonus:
      *row.target = v;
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
    default:
      break;
  }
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

}  // namespace

void applySetting(const char* key, const char* text) {
  // No text: the file did not name the key, which keeps its current value.
  if (key == nullptr || text == nullptr) return;
  const SettingKey* row = findKey(key);
  if (row == nullptr) return;
  const int v = readValue(text);
  switch (row->apply) {
    case Apply::value:
      *row->target = v;
      if (v != 0) echo("\n[morvane] %s = %d\n", row->echo, v);
      break;
    case Apply::switchOn:
      if (v != 0) {
        *row->target = 1;
        echo("\n[morvane] using %s selected\n", row->echo);
      }
      break;
    case Apply::choice:
      *row->target = v;
      if (v != 0) echo("%s", row->echo);
      break;
    default:
      applySpecial(*row, v);
      break;
  }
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
  // Keys the file did not name keep their current value: applySetting is
  // not offered them, since it would only leave them alone.
}

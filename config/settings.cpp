#include "config/settings.h"

#include <climits>
#include <cstdio>
#include <cstring>

int middlegameValue[6] = {80, 300, 310, 500, 900, 3200};
int endgameValue[6] = {80, 300, 310, 500, 900, 3200};
int castleBonus = 80;
uint32_t castleBonusSets = 0;
int timeAdjust = 76;
int useResign = 0;
int useDrawOffer = 0;
int useInsufDraw = 0;
int useThreeFoldRep = 0;
int useFiftyMoveRule = 0;
int useNew = 0;
int useBig1 = 1;
int useBigAll = 0;
int useDeep = 0;
int useOld = 0;
int showHashStats = 0;
int lastUseResignValue = 0;
int concedeScore = 900;
int resignCount = 3;
uint8_t bookThinkerMode = 0;

int requestedTtBits = 0;
uint8_t memoryCommandEnabled = 1;

namespace {

constexpr int kKeyLimit = 119;
constexpr int kValueLimit = 3999;

struct HashSize {
  int label;
  int bits;
};
// The larger label 32 selects the smaller table, as on the command line.
constexpr HashSize kHashSizes[] = {{3, 16}, {6, 17}, {12, 18}, {22, 20}, {32, 19}, {82, 22}, {164, 23}};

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

void echoValue(const char* label, int v) {
  if (v != 0) printf("\n[morvane] %s = %d\n", label, v);
}

void echoSwitch(const char* label, int v) {
  if (v != 0) printf("\n[morvane] using %s selected\n", label);
}

void applyHashSize(int v) {
  if (v == 0) return;
  printf("\n[morvane] using hashsize %dmb selected\n", v);
  for (const HashSize& size : kHashSizes) {
    if (size.label == v) {
      requestedTtBits = size.bits;
      memoryCommandEnabled = 0;
      return;
    }
  }
  printf("[morvane] hash size selected not supported\n");
  printf("[morvane] using default 32mb hash size\n");
}

// Switches are only ever switched on by a load.
void switchOn(int& flag, int v) {
  if (v != 0) flag = 1;
}

constexpr const char* kKeys[] = {
    "use_bookthinker",      "use_resign",           "resign_score",         "resign_count",
    "time_adjust",          "pawn_value",           "knight_value",         "bishop_value",
    "rook_value",           "queen_value",          "king_value",           "pawn_value_endgame",
    "knight_value_endgame", "bishop_value_endgame", "rook_value_endgame",   "queen_value_endgame",
    "king_value_endgame",   "castling_incentive",   "use_draw_offer",       "use_insuf_draw",
    "use_three_fold_rep",   "use_fifty_move_rule",  "use_hashsize",         "Use_New",
    "Use_Big1",             "Use_BigAll",           "Use_Deep",             "Use_Old",
    "show_hash_stats"};
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == 29, "the settings file knows 29 keys");

bool isKey(const char* word) {
  for (const char* key : kKeys)
    if (strcmp(key, word) == 0) return true;
  return false;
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
  const int v = readValue(text);
  if (strcmp(key, "use_bookthinker") == 0) {
    if (v != 0) bookThinkerMode = 1;
    echoSwitch("bookthinker", v);
  } else if (strcmp(key, "use_resign") == 0) {
    switchOn(useResign, v);
    lastUseResignValue = v;
    echoSwitch("resign", v);
  } else if (strcmp(key, "resign_score") == 0) {
    if (v != 0 && lastUseResignValue != 0) {
      // Kept within +-INT_MAX so that the threshold can be negated.
      const long long score = 10LL * v;
      concedeScore = score > INT_MAX ? INT_MAX : score < -INT_MAX ? -INT_MAX : static_cast<int>(score);
      printf("\n[morvane] resign score = -%d%s", v, v == 900 ? " (default)\n" : "\n");
    }
  } else if (strcmp(key, "resign_count") == 0) {
    resignCount = v;
    if (lastUseResignValue != 0)
      printf("\n[morvane] resign count = %d%s", v, v == 3 ? " (default)\n" : "\n");
  } else if (strcmp(key, "time_adjust") == 0) {
    if (v >= 100) {
      // The budget divides by 100 - time_adjust: refuse what would break it.
      printf("\n[morvane] time_adjust = %d refused: it must be below 100\n", v);
    } else if (v != 0) {
      timeAdjust = v;
      printf("\n[morvane] time adjust  = %d%s", v, v == 70 ? " (default)\n" : "\n");
    }
  } else if (strcmp(key, "pawn_value") == 0) {
    middlegameValue[0] = v;
    echoValue("pawn value  ", v);
  } else if (strcmp(key, "knight_value") == 0) {
    middlegameValue[1] = v;
    echoValue("knight value", v);
  } else if (strcmp(key, "bishop_value") == 0) {
    middlegameValue[2] = v;
    echoValue("bishop value", v);
  } else if (strcmp(key, "rook_value") == 0) {
    middlegameValue[3] = v;
    echoValue("rook value  ", v);
  } else if (strcmp(key, "queen_value") == 0) {
    middlegameValue[4] = v;
    echoValue("queen value ", v);
  } else if (strcmp(key, "king_value") == 0) {
    middlegameValue[5] = v;
    echoValue("king value  ", v);
  } else if (strcmp(key, "pawn_value_endgame") == 0) {
    endgameValue[0] = v;
    echoValue("end pawn val  ", v);
  } else if (strcmp(key, "knight_value_endgame") == 0) {
    endgameValue[1] = v;
    echoValue("end knight val", v);
  } else if (strcmp(key, "bishop_value_endgame") == 0) {
    endgameValue[2] = v;
    echoValue("end bishop val", v);
  } else if (strcmp(key, "rook_value_endgame") == 0) {
    endgameValue[3] = v;
    echoValue("end rook val  ", v);
  } else if (strcmp(key, "queen_value_endgame") == 0) {
    endgameValue[4] = v;
    echoValue("end queen val ", v);
  } else if (strcmp(key, "king_value_endgame") == 0) {
    endgameValue[5] = v;
    echoValue("end king val  ", v);
  } else if (strcmp(key, "castling_incentive") == 0) {
    castleBonus = v;
    ++castleBonusSets;
    echoValue("castle bonus", v);
  } else if (strcmp(key, "use_draw_offer") == 0) {
    switchOn(useDrawOffer, v);
    echoSwitch("offer-drw", v);
  } else if (strcmp(key, "use_insuf_draw") == 0) {
    switchOn(useInsufDraw, v);
    echoSwitch("insuf-drw", v);
  } else if (strcmp(key, "use_three_fold_rep") == 0) {
    switchOn(useThreeFoldRep, v);
    echoSwitch("3-fold rep", v);
  } else if (strcmp(key, "use_fifty_move_rule") == 0) {
    switchOn(useFiftyMoveRule, v);
    echoSwitch("50 move rule", v);
  } else if (strcmp(key, "use_hashsize") == 0) {
    applyHashSize(v);
  } else if (strcmp(key, "Use_New") == 0) {
    useNew = v;
    if (v != 0) printf("\n[morvane] hashtable keep method = new\n");
  } else if (strcmp(key, "Use_Big1") == 0) {
    useBig1 = v;
    if (v != 0) printf("\n[morvane] hashtable keep method = big1\n");
  } else if (strcmp(key, "Use_BigAll") == 0) {
    useBigAll = v;
    if (v != 0) printf("\n[morvane] hashtable keep method = bigall\n");
  } else if (strcmp(key, "Use_Deep") == 0) {
    useDeep = v;
    if (v != 0) printf("\n[morvane] hashtable keep method = deep\n");
  } else if (strcmp(key, "Use_Old") == 0) {
    useOld = v;
    if (v != 0) printf("\n[morvane] hashtable keep method = old\n");
  } else if (strcmp(key, "show_hash_stats") == 0) {
    showHashStats = v;
    if (v != 0) printf("\n[morvane] show hash stats       = yes\n");
  }
}

void loadSettings(const char* name) {
  timeAdjust = 0;
  FILE* file = fopen(name, "rb");
  if (file == nullptr) {
    printf("\nNo %s file found - setting internal default values.\n\n", name);
    return;
  }
  printf("\n%s found. Loading values....   \n\n", name);
  static char key[kKeyLimit + 1];
  static char value[kValueLimit + 1];
  int c;
  while ((c = getc(file)) != EOF) {
    if (c != '*') continue;
    // A record always takes two tokens, even when the second is the next
    // record's key; a record cut short by the end of the file has value 0.
    readToken(file, key, kKeyLimit);
    readToken(file, value, kValueLimit);
    if (isKey(key)) applySetting(key, value);
    value[0] = '\0';
  }
  printf("\ndone. \n\n");
  fclose(file);
  // Keys the file did not name keep their current value: applySetting is
  // not offered them, since it would only leave them alone.
}

// Every option of the engine in one table: the settings file's keys, the
// UCI options and the command line's, a row an option with what applying it
// does. The settings file morvane.ini, UCI's setoption and the command line
// all read it.
#pragma once
#include <cstdint>

enum class OptionKind : uint8_t { none, spin, check, button, combo };

// How a settings key's value reaches its target, and what is echoed
// (nothing for 0 unless said otherwise).
enum class Apply : uint8_t {
  none,         // no settings key: the row's action, if any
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
  level,        // limit_elo: 0 full strength, else brought into the levels' range
};

// A combo's value: its UCI name and the switch key it turns on (the
// combo's other keys are turned off).
struct ComboValue {
  const char* name;
  const char* key;
};

struct OptionRow {
  // The settings file's key and how it applies; key nullptr: none.
  const char* key = nullptr;
  Apply apply = Apply::none;
  int* target = nullptr;
  const char* echo = nullptr;
  // The UCI option; name nullptr: none. A combo's values are values[0 ..
  // max], its default one of them.
  const char* uciName = nullptr;
  OptionKind kind = OptionKind::none;
  int defaultValue = 0, min = 0, max = 0;
  const ComboValue* values = nullptr;
  // Not a settings key: what applying the value does.
  void (*action)(int value) = nullptr;
  // The command line's word: "-threads" takes the next word as its value,
  // one ending in '-' ("-hash-") the number it runs into.
  const char* commandLine = nullptr;
  // The engine reads it when a game is set up.
  bool setUpApplies = false;
};

extern const OptionRow kOptionRows[];
extern const int kOptionRowCount;

// UCI's Move Overhead before any setoption; xboard keeps none.
constexpr int kMoveOverheadDefaultMs = 10;

// UCI names and values are told apart in any case.
bool sameNameIgnoringCase(const char* a, const char* b);
// The row of a UCI name, nullptr when there is none.
const OptionRow* uciOptionNamed(const char* name);
// The user's word (UCI setoption), already checked against the row's kind
// and range: applied, and it holds over every later settings file, which
// passes over the keys it set.
void setOptionByUser(const OptionRow& row, int value);
// Forgets which keys the user set, as a fresh process has it.
void forgetUserOptions();

// The settings file: records "*key value"; a key the file does not name
// keeps its current value.
void loadSettings(const char* name);
// One record of the file; no text: the key keeps its value.
void applySetting(const char* key, const char* text);
// The options among the command's words; no echo (the banner is not out yet).
void readCommandLineOptions(int argc, char** argv);

// The word tests both front ends read their input lines with.
#pragma once
#include <cstring>

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The line's first word is this one (blanks before it skipped).
inline bool firstWordIs(const char* line, const char* word) {
  while (isBlank(*line)) ++line;
  const size_t n = strlen(word);
  return strncmp(line, word, n) == 0 && (line[n] == '\0' || isBlank(line[n]));
}

// The line is this word alone, with blanks around it.
inline bool lineIsWord(const char* line, const char* word) {
  while (isBlank(*line)) ++line;
  const size_t n = strlen(word);
  if (strncmp(line, word, n) != 0) return false;
  line += n;
  while (isBlank(*line)) ++line;
  return *line == '\0';
}

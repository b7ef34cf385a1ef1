// The random generator and the key tables it fills, with their uniqueness
// check. The tables themselves are board/keytables.
#pragma once
#include <cstdint>

void seedRandom(uint32_t seed);
double nextRandom();
uint32_t randomKeyWord();
void initHashKeys();      // seeds from the calendar clock, then fills
void fillHashKeys();      // fills every table from the generator as it stands
void checkHashKeys();

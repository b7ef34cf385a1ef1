/*
 * Works out the piece-kind lookup at compile time, then expands it by macros into the plain array
 * that other files link to.
 */
#include "core/types.h"

namespace {

constexpr auto buildKindIndex() {
  struct Table {
    uint8_t v[256];
  } t{};
  for (int code = 0; code < 256; ++code) {
    uint8_t kind = 6;
    for (int k = 0; k < 6; ++k) {
      // The lowest kind bit wins: 12, knight and bishop, gives 1; 0 and 128 keep 6.
      if (code & (pawnBit << k)) {
        kind = static_cast<uint8_t>(k);
        break;
      }
    }
    t.v[code] = kind;
  }
  return t;
}
constexpr auto kindIndexTable = buildKindIndex();

}  // namespace

const uint8_t pieceKindIndex[256] = {
#define K(i) kindIndexTable.v[i]
#define K8(i) K(i), K(i + 1), K(i + 2), K(i + 3), K(i + 4), K(i + 5), K(i + 6), K(i + 7)
#define K64(i) K8(i), K8(i + 8), K8(i + 16), K8(i + 24), K8(i + 32), K8(i + 40), K8(i + 48), K8(i + 56)
    K64(0), K64(64), K64(128), K64(192)
#undef K64
#undef K8
#undef K
};

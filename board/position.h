// The position record: board, piece lists, side, scores and the per-ply
// game record.
#pragma once
#include <cstdint>

#include "board/castlingrules.h"
#include "core/types.h"

struct PieceEntry {
  Square square;
  PieceCode piece;
  uint8_t spare;
};

// What a move's text depends on besides the move, saved where the text is
// written later than the move is made (the search formats only what is read).
struct TextContext {
  PieceCode mover;  // the piece on the from square before the move
  bool own;         // the engine's side is to move
  bool force;       // force mode
  bool engineWhite; // the engine plays White (the GUI's castling texts in force mode)
};
// The piece letters a text can be written with: none yet (a fresh process
// has set none), the display's, and the move input's while it matches texts.
enum LetterSet : uint8_t { lettersNone, lettersDisplay, lettersMatching, kLetterSets };
struct LetterTable {
  char letter[256];
};
constexpr LetterTable makeLetterTable(LetterSet set) {
  LetterTable t{};
  if (set == lettersNone) return t;
  for (auto& letter : t.letter) letter = '#';
  constexpr char letters[] = "PNBRQK";
  for (int kind = 0; kind < 6; ++kind) {
    const bool matching = set == lettersMatching;
    t.letter[(pawnBit << kind) | White] = matching ? ' ' : letters[kind];
    t.letter[pawnBit << kind] = matching ? ' ' : static_cast<char>(letters[kind] - 'A' + 'a');
  }
  return t;
}
inline constexpr LetterTable kLetterTables[kLetterSets] = {
    makeLetterTable(lettersNone), makeLetterTable(lettersDisplay), makeLetterTable(lettersMatching)};

// A text as its move left it: the mover and what the text's form depends on
// then, kept raw and worked out when the text is read (make writes one at
// every node of the search, and the search's are almost never read).
struct SavedText {
  PieceCode mover;
  Colour side;  // the side to move
  Colour engineSide;
  uint8_t forceMode;
  uint8_t letterSet;  // a LetterSet
};

// A position with its game record: one per searching thread (pos), the
// main thread's the game's own. A helper thread starts from a copy of the
// main thread's; a fresh record is an empty board with no record.
struct Position {
  // The board and its piece lists: written by clearPosition, placePiece,
  // make and unmake (and, for a moment, by the attack tests that lift a piece).
  PieceCode board[192];          // border squares hold offBoard
  PieceEntry pieceList[2][16];
  uint8_t pieceCount[2];
  uint8_t pieceIndex[192];
  // By colour, bit i set when pieceList[c][i] holds a knight, bishop, rook
  // or queen: the pieces that can check from afar or pin, which the pin
  // analysis visits without passing over the pawns and the king.
  uint16_t linePieceMask[2];
  // By colour, the list's pieces by the kind the generators treat them as,
  // 16 bits a kind (bit i for pieceList[c][i]): pawns, then knights, then
  // diagonal sliders, then straight sliders (a queen is in both). Counting
  // the moves kind by kind walks these instead of testing each piece's kind.
  uint64_t kindMasks[2];
  Square kingSquare[2];

  // The side to move and the incremental sums: written by the same; the
  // positional sums also by sumPositionalScores and loadFen.
  Colour sideToMove = White;
  int32_t material[2];           // compared unsigned where the rules say so
  int16_t positionalScore[2];    // wraps modulo 2^16

  // Game record, indexed by ply: written by make (unmake only steps gamePly
  // back), ply 0 by clearPosition, placePiece and the set-ups.
  Move gameMoves[kRecordSize];
  uint8_t castleRights[kRecordSize];
  Square epSquare[kRecordSize];
  uint16_t lastIrreversible[kRecordSize];
  uint64_t hashKey[kRecordSize];   // low 32 bits = low word, high 32 bits = high word
  // The record's texts: written by make for each new entry, formatted only
  // when read (taking a move back prints its text).
  SavedText recordTexts[kRecordSize];
  uint16_t gamePly;
  uint16_t recordLength;
  Square lastMoveTo;

  // Written by make: castleBonusSets + 1 once the engine, playing Black, has
  // castled (in the game or the search) since a setting last set the bonus;
  // the incentive is 200 from then on, until a setting sets it again.
  uint32_t castleBonusRaisedAt;

  // The castling rules of the game: set with the position (a Chess960 start
  // moves the rooks), read wherever castling is.
  CastlingRules castling;
};
constexpr PieceCode linePieces = knightBit | bishopBit | rookBit | queenBit;

// The kind lanes of kindMasks, and by piece code the lanes its bit goes in:
// the generators' order of tests (pawn, knight, king, then the slider bits),
// so a king, and a code of no kind, is in none.
constexpr int kPawnLane = 0, kKnightLane = 16, kDiagonalLane = 32, kStraightLane = 48;
constexpr uint64_t kLaneBits = 0x0001000100010001u;
struct KindLanes {
  uint64_t bits[256];
};
constexpr KindLanes makeKindLanes() {
  KindLanes t{};
  for (int p = 0; p < 256; ++p) {
    if (p & pawnBit) t.bits[p] = 1ull << kPawnLane;
    else if (p & knightBit) t.bits[p] = 1ull << kKnightLane;
    else if (!(p & kingBit))
      t.bits[p] = ((p & diagonalSliders) ? 1ull << kDiagonalLane : 0) | ((p & straightSliders) ? 1ull << kStraightLane : 0);
  }
  return t;
}
constexpr KindLanes kKindLanes = makeKindLanes();
extern thread_local constinit Position pos;

// Written by setPieceLetters, and by the move input while it matches texts:
// a copy of the table of pieceLetterSet.
extern char pieceLetter[256];
extern uint8_t pieceLetterSet;
// Puts the letters of set in force.
void usePieceLetters(LetterSet set);

constexpr int16_t pawnCaptureOffset[2][2] = {{-15, -17}, {17, 15}};
constexpr int16_t knightOffset[8] = {33, 31, -31, -33, 18, -14, 14, -18};
constexpr int16_t diagonalDir[4] = {17, 15, -15, -17};
constexpr int16_t straightDir[4] = {16, -16, 1, -1};

// The position's positional sums: the table values of each colour's pieces
// (over its list, in int, wrapped to 16 bits), and both sums stored.
int16_t positionalSum(Colour colour);
void sumPositionalScores();

void clearPosition();
void placePiece(PieceCode piece, Square square);
void setupInitialPosition();
void setPieceLetters();

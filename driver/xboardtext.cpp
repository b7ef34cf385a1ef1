/*
 * Prints to standard output what an xboard or console session sees. installXboardHooks stores the
 * report printers in searchHooks, so the search reaches them through those pointers, while the
 * board diagram, table set-up, take-back and error printers are plain functions to call directly.
 * A thinking line runs from printThinkingLine through printLine to lineMoveText, which picks the
 * notation for each move. Apart from takeBack, which changes the position, the printers only read
 * the shared state in game, pos, settings and the table options.
 */
#include "driver/xboardtext.h"

#include <cstdint>
#include <cstdio>

#include "board/movetext.h"
#include "board/position.h"
#include "board/takeback.h"
#include "config/settings.h"
#include "core/gamestate.h"
#include "platform/platform.h"
#include "search/transtable.h"

namespace {

// In the protocol's coordinate form (use_coordinates), the moves of a line
// are written as its move line is.
void lineMoveText(const PathMove* p, char* out) {
  // The coordinate form needs just the move itself; the other form is given the whole path node.
  if (settings.useCoordinates) {
    coordinateText(p->move, out);
    return;
  }
  pathMoveText(p, out);
}

// The cast cuts the fraction off instead of rounding: 1.239 seconds gives 123.
int elapsedCentiseconds(double startSeconds) { return static_cast<int>((clockSeconds() - startSeconds) * 100.0); }

void printTableRemaining(uint32_t filled) {
  printf("[%lu positions remaining in transposition table]\n", static_cast<unsigned long>(filled));
}

const char* trueFalse(uint8_t on) { return on ? "true" : "false"; }

}  // namespace

void installXboardHooks() {
  searchHooks.iteration = printThinkingLine;
  // Assigning null clears whatever an earlier session installed here, so its printers cannot run
  // in this one.
  searchHooks.iterationDone = nullptr;
  searchHooks.progress = nullptr;
  searchHooks.rootMove = nullptr;
  searchHooks.notice = printSearchNotice;
  searchHooks.tableRemaining = printTableRemaining;
  searchHooks.statistics = printSearchStatistics;
  searchHooks.illegalTableMove = printIllegalTableMove;
}

// Walks the linked list to its null end; a null line prints nothing, since zero moves also need
// zero padding. With 8 moves the second row holds 2 and gets 4 blank fields; with 6 the outer
// remainder turns a padding of 6 into 0, which avoids a blank row's worth of spaces.
void printLine(const PathMove* line) {
  int count = 0;
  for (const PathMove* p = line; p != nullptr; p = p->next) {
    // The break comes before the 7th, 13th, ... move rather than after the 6th, so a line of
    // exactly six leaves no empty row behind it.
    if (count > 0 && count % 6 == 0) printf("\n                     ");
    char text[10];
    lineMoveText(p, text);
    printf("%-8s", text);
    ++count;
  }
  // Pad the last row to six fields so every row is equally wide.
  for (int k = (6 - count % 6) % 6; k > 0; --k) printf("        ");
}

void printThinkingLine(const IterationReport& report) {
  if (!game.postMode) return;
  // The mate note needs a position that was set up by editing; in a normal game a shortest mate
  // goes unmarked here.
  const bool mateNote = game.positionEdited && report.shortestMate;
  const int depth = report.depth;
  // Depths outside 1 to 31 are shown as 0, so an iteration at depth 32 starts its line with " 0".
  const int shownDepth = (depth >= 1 && depth <= 31) ? depth : 0;

  printf("%2d ", shownDepth);
  printf("%d ", report.value);
  printf("%d ", elapsedCentiseconds(report.startSeconds));
  printf("%lu ", static_cast<unsigned long>(report.nodes));
  printLine(report.line);
  if (mateNote) printf(" (%s)", "--> Shortest mate found!");
  printf("\n");

  if (game.icsMode) {
    printf("tellics whisper kibitz %2d ", shownDepth);
    printf("tellics whisper kibitz %d ", report.value);
    // The clock is read again here, so this time can be slightly larger than the one in the line
    // above.
    printf("tellics whisper kibitz %d ", elapsedCentiseconds(report.startSeconds));
    printf("tellics whisper kibitz %lu ", static_cast<unsigned long>(report.nodes));
    printLine(report.line);
    printf("\n");
  }
}

// The two stop notes belong to the thinking output and follow postMode; the startPly warning is
// printed whatever the mode.
void printSearchNotice(SearchNotice notice) {
  switch (notice) {
    case noticeStartPlyTooBig:
      printf("Warning: startPly too big!\n");
      break;
    case noticeShortestMateStop:
      if (game.postMode) printf("--> Shortest mate found, stop searching\n");
      break;
    case noticeBestValueLoses:
      if (game.postMode) printf("--> Best value loses, stop searching\n");
      break;
  }
}

void printSearchStatistics(const SearchStatistics& s) {
  if (s.detailed) {
    unsigned long speed = 0;
    // With no nodes or no measurable time the speed stays 0, which avoids a division by zero;
    // 50000 nodes in 2.0 seconds give 25000.
    if (s.nodes != 0 && s.elapsedSeconds > 0.0) speed = static_cast<unsigned long>(s.nodes / s.elapsedSeconds);
    printf("%lu nodes (int:%lu, leaf:%lu, quies:%lu), %lu n/s\n", static_cast<unsigned long>(s.nodes),
           static_cast<unsigned long>(s.interior), static_cast<unsigned long>(s.leaves),
           static_cast<unsigned long>(s.quiescence), speed);
  }
  if (s.tableOn) {
    if (s.detailed) {
      // Starting with 100.0 keeps the whole calculation in floating point: 30 hits in 120 reads
      // give 25.00, where integer division of hits by reads would give 0.
      const double hitPercentage = s.reads != 0 ? 100.0 * s.hits / s.reads : 0.0;
      printf("%lu filled (%5.2f%%), %lu reads, %lu hits (%5.2f%%) %lu writes\n", static_cast<unsigned long>(s.filled),
             s.fillPercent, static_cast<unsigned long>(s.reads), static_cast<unsigned long>(s.hits), hitPercentage,
             static_cast<unsigned long>(s.writes));
      printf("%lu collisions, %lu expected\n", static_cast<unsigned long>(s.collisions),
             static_cast<unsigned long>(s.expectedCollisions));
    }
    // Stands outside the detailed block, so illegal table moves are reported even when the other
    // statistics are off.
    if (s.illegalTableMoves != 0) printf("Error (illegal moves): %d\n", static_cast<int>(s.illegalTableMoves));
  }
  if (s.detailed) {
    const double perCall = s.generateCalls != 0 ? static_cast<double>(s.generatedMoves) / s.generateCalls : 0.0;
    printf("%lu moves in %lu times (%5.2f)\n", static_cast<unsigned long>(s.generatedMoves),
           static_cast<unsigned long>(s.generateCalls), perCall);
  }
}

void printIllegalTableMove(const Move& move, bool insideTree) {
  char text[10];
  formatMoveText(move, text);
  printf("Illegal move: %s\n", text);
  if (insideTree) printf("Error (Illegal move): %s\n", text);
}

void printTableSetup() {
  // Indexed by keepMethod, so the names must stay in the order of its values, and a new method
  // needs an entry here.
  static const char* const kKeepMethodNames[5] = {"New", "Old", "Deep", "Big1", "BigAll"};
  const int bits = nrTtBits + 1;  // the set-up halves the table into its two levels
  printf("Choosing default transpo %d\n", transpo);
  printf("Choosing default ref %d\n", ref);
  printf("Choosing default nrTtBits %d\n", bits);
  printf("Choosing default twoLevelTable %d\n", twoLevelTable);
  printf("Choosing default ttValue %d\n", ttValue);
  printf("Choosing default ttMove %d\n", ttMove);
  printf("Choosing default timeStamp %d\n", timeStamp);
  printf("Choosing default useFlag %d\n", useFlag);

  printf("\nSettings\n");
  printf("--------\n");
  printf("Refutation table   : %s\n", trueFalse(ref));
  printf("Transposition table: %s\n", trueFalse(transpo));
  if (transpo) {
    printf("\nClearing entries with age %d ply\n", ageLimit + 1);
    printf("Keepmethod   : %s\n", kKeepMethodNames[keepMethod]);
    printf("TwoLevelTable: %s\n", trueFalse(twoLevelTable));
    printf("UseTtValue   : %s\n", trueFalse(ttValue));
    printf("UseTtMove    : %s\n", trueFalse(ttMove));
    printf("useFlag      : %s\n", trueFalse(useFlag));
    printf("timeStamp    : %s\n", trueFalse(timeStamp));
  }

  // The shift uses the total over both levels: nrTtBits of 15 makes bits 16, hence 65536 entries.
  const unsigned long entries = 1UL << bits;
  printf("Initializing transposition table (%lu entries * %d)", entries, static_cast<int>(sizeof(TtEntry)));
  printf(" --> %lu bytes", entries * static_cast<unsigned long>(sizeof(TtEntry)));
  printf("\n");
}

void displayBoard() {
  printf("%s\t", pos.sideToMove == White ? "WTM" : "BTM");
  // En passant square, castling rights and key are kept per ply, so each is read at gamePly to
  // describe the current position.
  const Square ep = pos.epSquare[pos.gamePly];
  // Files count from 1, hence the - 1: file 5 gives 'e'.
  if (ep != noEpSquare) printf("%c%d\t", 'a' + fileOf(ep) - 1, rankOf(ep));
  const uint8_t rights = pos.castleRights[pos.gamePly];
  if (rights & WS) printf("WS ");
  if (rights & WL) printf("WL ");
  if (rights & BS) printf("BS ");
  if (rights & BL) printf("BL ");
  const int whitePos = pos.positionalScore[White];
  const int blackPos = pos.positionalScore[Black];
  // The sign is printed as its own character and the score as a magnitude, so that zero and
  // positive scores also show one: material 3900 with a positional score of -25 prints "3900-25",
  // with 0 "3900+0".
  printf("%ld%c%d %ld%c%d", static_cast<long>(pos.material[White]), whitePos < 0 ? '-' : '+',
         whitePos < 0 ? -whitePos : whitePos, static_cast<long>(pos.material[Black]),
         blackPos < 0 ? '-' : '+', blackPos < 0 ? -blackPos : blackPos);
  // The low 32 bits come first, then the high ones, without leading zeros: key 0x0000000200000001
  // prints as (1,2).
  const uint64_t key = pos.hashKey[pos.gamePly];
  printf("\t(%lx,%lx)", static_cast<unsigned long>(key & 0xFFFFFFFFu),
         static_cast<unsigned long>(key >> 32));
  printf("\n+--------------------------+\n");
  // Rank 8 goes first, so White's side is at the bottom.
  for (int rank = 8; rank >= 1; --rank) {
    printf("%d |", rank);
    for (int file = 1; file <= 8; ++file) {
      // An odd sum of file and rank is a light square and is filled with ':'; a1 (1 + 1) is dark
      // and stays blank.
      const char filler = ((file + rank) & 1) ? ':' : ' ';
      const PieceCode piece = pos.board[makeSquare(file, rank)];
      const char content = piece == 0 ? filler : pieceLetter[piece];
      printf("%c%c%c", filler, content, filler);
    }
    printf("|\n");
  }
  printf("+--------------------------+\n");
  printf("    A  B  C  D  E  F  G  H\n");
}

void printPlaceResult(PlaceResult result, const char* text) {
  switch (result) {
    case placePlaced: break;
    case placeUnknownColour: printf("ERROR: Unknown color in piece '%s'\n", text); break;
    case placeUnknownPiece: printf("ERROR: unknown piece in piece '%s'\n", text); break;
    case placeWrongSquare: printf("ERROR: wrong square in piece '%s'\n", text); break;
  }
}

void takeBack(const char* argument) {
  if (pos.gamePly == 0) {
    printf("ERROR: no moves to take back\n");
    return;
  }
  // The count is fixed before the first ply is undone, and gamePly is not looked at again, so
  // pliesToTakeBack must not return more plies than were played.
  for (int count = pliesToTakeBack(argument); count > 0; --count) {
    const UndoneMove undone = takeBackPly();
    // The second mover's ply gets two extra dots: "12.Nf3" against "12...Nf6".
    printf("Undoing move %d.%s%s\n", undone.number, undone.second ? ".." : "", undone.text);
  }
}

void printMoveInputError(const MoveInput& input, const char* sent) {
  switch (input.outcome) {
    case inputPlayed:
    case inputPassedOver: break;
    case inputMoveRequired: printf("Error: (move required)\n"); break;
    case inputNoMove:
      // GUIs react only to the protocol's own line, which names the text sent.
      if (game.xboardMode)
        printf("Illegal move: %s\n", sent);
      else
        printf("Error (ambiguous move): %s\n", input.text);
      break;
    case inputGameTooLong: printf("Error (game too long): %s\n", input.text); break;
  }
}

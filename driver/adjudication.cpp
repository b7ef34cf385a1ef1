/*
 * Decides around the engine's own moves whether the game ends or a draw is offered, and prints the
 * result lines. playEngineMove() asks resignationTest() and drawClaims() after the search but
 * before sending the move; once the move is on the board, afterMoveReports() stores the score and,
 * unless it announced mate, drawOffers() follows. Counters that last from turn to turn live in
 * driver. An ending sets engineSide to Black and forceMode to 1, which keeps the command loop from
 * starting another search.
 */
#include "driver/adjudication.h"

#include <cstdint>
#include <cstdio>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "driver/game.h"
#include "driver/state.h"
#include "eval/material.h"

void endgameTest() {
  if (endgameReachedNow()) printf("\n[MorVane] endgame reached\n");
}

bool resignationTest() {
  if (!settings.useResign || game.analyzeMode) return false;
  // Only a score strictly below the limit counts, and any other restarts the count: with
  // concedeScore 900 and resignCount 3, the scores -901, -950, -900 leave the counter at 0. The
  // cast widens concedeScore first, so that negating the smallest int cannot overflow.
  if (!(engineResult().score < -static_cast<int64_t>(settings.concedeScore)) ||
      !(driver.resignCounter < settings.resignCount)) {
    driver.resignCounter = 0;
    return false;
  }
  printf("[morvane] score is %d | concede score is -%d\n", engineResult().score, settings.concedeScore);
  if (game.icsMode)
    printf("tellics whisper [morvane] score is %d | concede score is -%d\n", engineResult().score, settings.concedeScore);
  if (++driver.resignCounter != settings.resignCount) return false;
  // Names the loser by engineSide, so it must come before the reset below.
  printf(game.engineSide == White ? "0-1 {White resigns}\n" : "1-0 {Black resigns}\n");
  printf("resign\n");
  if (game.icsMode) printf("tellics say I resign\n");
  game.engineSide = Black;
  game.forceMode = 1;
  return true;
}

void reportNoLegalMove() {
  const Colour side = pos.sideToMove;
  if (isAttacked(pos.kingSquare[side], static_cast<Colour>(1 - side))) {
    // lastBestScore is what afterMoveReports() stored at an earlier engine move, not the score of
    // the search that just found nothing. Without a match no result line goes out, but the engine
    // still stops.
    if (driver.lastBestScore == 9999.0f || (driver.lastBestScore == -9999.0f && settings.useResign))
      printf(side == White ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
  } else {
    printf("1/2-1/2 {Stalemate}\n");
  }
  game.engineSide = Black;
  game.forceMode = 1;
}

bool positionRepeatedTwice() {
  // Only positions with the same side to move can be equal, and none before
  // the last irreversible move: step back two plies at a time.
  const int limit = pos.lastIrreversible[pos.gamePly];
  // Counts earlier occurrences only, so two matches make the third standing. At gamePly 8 with
  // limit 0 the loop looks at plies 6, 4, 2 and 0; knights moved out and back twice match at 4 and
  // 0.
  int seen = 0;
  for (int ply = pos.gamePly - 2; ply >= limit; ply -= 2)
    if (pos.hashKey[ply] == pos.hashKey[pos.gamePly] && ++seen == 2) return true;
  return false;
}

bool fiftyMoveLimitReached() { return pos.gamePly - pos.lastIrreversible[pos.gamePly] >= 100; }

bool drawClaims() {
  // A GUI that checks claims forfeits a false one, so each claim is a fact
  // of the game record, whatever node the search looked at last.
  if (material.insufficientMaterial && settings.useInsufDraw) {
    printf("1/2-1/2 {Draw by insufficient material}\n");
  } else if (settings.useThreeFoldRep && positionRepeatedTwice()) {
    printf("1/2-1/2 {Draw by three-fold repetition}\n");
  } else if (settings.useFiftyMoveRule && fiftyMoveLimitReached()) {
    printf("1/2-1/2 {Draw by fifty move rule}\n");
  } else {
    return false;
  }
  printf("game is a draw\n");
  game.engineSide = Black;
  game.forceMode = 1;
  return true;
}

bool afterMoveReports() {
  if (game.icsMode) printf("tellics whisper kibitz %s\n", driver.commandWord);
  driver.lastBestScore = static_cast<float>(engineResult().score);
  repeatKingMoves = driver.lastBestScore < 0;
  printf("\nbest move score = ");
  if (driver.lastBestScore > 0) printf("+");
  printf("%0.2f\n", driver.lastBestScore / 100);
  if (game.icsMode) printf("tellics whisper kibitz best move score = %0.2f\n", driver.lastBestScore / 100);
  if (driver.lastBestScore == 9999.0f) {
    printf(game.engineSide == White ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
    game.engineSide = Black;
    game.forceMode = 1;
    return true;
  }
  return false;
}

void drawOffers() {
  if (!settings.useDrawOffer || game.analyzeMode) return;
  if (driver.moveCount >= 240 && engineResult().score <= 0 && !driver.drawOffered) {
    printf("\noffer draw\n");
    if (game.icsMode) printf("tellics say offer draw\n");
    driver.drawOffered = 1;
  } else if (material.futilePosition && driver.futileOffers == 0) {
    printf("\n[MorVane] futile position\n");
    printf("\noffer draw\n");
    if (game.icsMode) printf("tellics say offer draw\n");
    ++driver.futileOffers;
  }
  // Clearing the mark after the test above lets a later call offer again; an offer made at 300
  // itself is forgotten at once.
  if (driver.moveCount == 300 || driver.moveCount == 320 || driver.moveCount == 340 || driver.moveCount == 360 ||
      driver.moveCount == 380)
    driver.drawOffered = 0;
}

void answerDrawOffer() {
  if (driver.drawOffered || engineResult().score <= -300) {
    printf("\nMorvane accepts your offer!\n");
    printf("\noffer draw\n");
    if (game.icsMode) printf("tellics say offer draw\n");
    return;
  }
  // Only refusals are counted: the first four get the mild answer, the fifth to ninth the rude
  // one, and the tenth prints nothing and restarts the count.
  ++driver.drawRequests;
  if (driver.drawRequests < 5) {
    printf("\ndraw offer declined!\n");
    printf("MorVane is still optimistic about it's chances\n");
    printf("to win!\n");
    if (game.icsMode) {
      printf("tellics say draw offer declined!\n");
      printf("tellics say still optimistic about my chances\n");
    }
  } else if (driver.drawRequests < 10) {
    printf("\ndraw offer declined!\n");
    printf("Will you stop asking me for a draw! Do you think\n");
    printf("I'm stupid or something? - you are going to lose sucker!\n");
  } else {
    driver.drawRequests = 0;
  }
}

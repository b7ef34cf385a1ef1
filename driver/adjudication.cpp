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
  if (!useResign || analyzeMode) return false;
  if (!(bestScore < -static_cast<int64_t>(concedeScore)) || !(resignCounter < resignCount)) {
    resignCounter = 0;
    return false;
  }
  printf("[morvane] score is %d | concede score is -%d\n", bestScore, concedeScore);
  if (icsMode) printf("tellics whisper [morvane] score is %d | concede score is -%d\n", bestScore, concedeScore);
  if (++resignCounter != resignCount) return false;
  printf(engineSide == White ? "0-1 {White resigns}\n" : "1-0 {Black resigns}\n");
  printf("resign\n");
  if (icsMode) printf("tellics say I resign\n");
  engineSide = Black;
  forceMode = 1;
  return true;
}

void reportNoLegalMove() {
  const Colour side = pos.sideToMove;
  if (isAttacked(pos.kingSquare[side], static_cast<Colour>(1 - side))) {
    if (lastBestScore == 9999.0f || (lastBestScore == -9999.0f && useResign))
      printf(side == White ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
  } else {
    printf("1/2-1/2 {Stalemate}\n");
  }
  engineSide = Black;
  forceMode = 1;
}

bool positionRepeatedTwice() {
  // Only positions with the same side to move can be equal, and none before
  // the last irreversible move: step back two plies at a time.
  const int limit = pos.lastIrreversible[pos.gamePly];
  int seen = 0;
  for (int ply = pos.gamePly - 2; ply >= limit; ply -= 2)
    if (pos.hashKey[ply] == pos.hashKey[pos.gamePly] && ++seen == 2) return true;
  return false;
}

bool fiftyMoveLimitReached() { return pos.gamePly - pos.lastIrreversible[pos.gamePly] >= 100; }

bool drawClaims() {
  // A GUI that checks claims forfeits a false one, so each claim is a fact
  // of the game record, whatever node the search looked at last.
  if (insufficientMaterial && useInsufDraw) {
    printf("1/2-1/2 {Draw by insufficient material}\n");
  } else if (useThreeFoldRep && positionRepeatedTwice()) {
    printf("1/2-1/2 {Draw by three-fold repetition}\n");
  } else if (useFiftyMoveRule && fiftyMoveLimitReached()) {
    printf("1/2-1/2 {Draw by fifty move rule}\n");
  } else {
    return false;
  }
  printf("game is a draw\n");
  engineSide = Black;
  forceMode = 1;
  return true;
}

bool afterMoveReports() {
  if (icsMode) printf("tellics whisper kibitz %s\n", commandWord);
  lastBestScore = static_cast<float>(bestScore);
  repeatKingMoves = lastBestScore < 0;
  printf("\nbest move score = ");
  if (lastBestScore > 0) printf("+");
  printf("%0.2f\n", lastBestScore / 100);
  if (icsMode) printf("tellics whisper kibitz best move score = %0.2f\n", lastBestScore / 100);
  if (lastBestScore == 9999.0f) {
    printf(engineSide == White ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
    engineSide = Black;
    forceMode = 1;
    return true;
  }
  return false;
}

void drawOffers() {
  if (!useDrawOffer || analyzeMode) return;
  if (moveCount >= 240 && bestScore <= 0 && !drawOffered) {
    printf("\noffer draw\n");
    if (icsMode) printf("tellics say offer draw\n");
    drawOffered = 1;
  } else if (futilePosition && futileOffers == 0) {
    printf("\n[MorVane] futile position\n");
    printf("\noffer draw\n");
    if (icsMode) printf("tellics say offer draw\n");
    ++futileOffers;
  }
  if (moveCount == 300 || moveCount == 320 || moveCount == 340 || moveCount == 360 || moveCount == 380)
    drawOffered = 0;
}

void answerDrawOffer() {
  if (drawOffered || bestScore <= -300) {
    printf("\nMorvane accepts your offer!\n");
    printf("\noffer draw\n");
    if (icsMode) printf("tellics say offer draw\n");
    return;
  }
  ++drawRequests;
  if (drawRequests < 5) {
    printf("\ndraw offer declined!\n");
    printf("MorVane is still optimistic about it's chances\n");
    printf("to win!\n");
    if (icsMode) {
      printf("tellics say draw offer declined!\n");
      printf("tellics say still optimistic about my chances\n");
    }
  } else if (drawRequests < 10) {
    printf("\ndraw offer declined!\n");
    printf("Will you stop asking me for a draw! Do you think\n");
    printf("I'm stupid or something? - you are going to lose sucker!\n");
  } else {
    drawRequests = 0;
  }
}

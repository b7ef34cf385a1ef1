// What the driver does around its own moves: endgame note, resignation,
// draw claims, reports, mate announcement, draw offers, and the "draw" command.
#pragma once

void endgameTest();
bool resignationTest();      // true: resigned, the loop ends
// The search found no legal move: the result (mate as announced, or
// stalemate), and the engine stops playing.
void reportNoLegalMove();
bool drawClaims();           // true: a draw was claimed, the loop ends
bool afterMoveReports();     // true: mate announced, the move is not made
void drawOffers();
void answerDrawOffer();

// Facts of the game record behind the claims (not of the search's last node).
bool positionRepeatedTwice();   // the current position stood twice before, same side to move
bool fiftyMoveLimitReached();   // 100 plies or more since the last pawn move or capture

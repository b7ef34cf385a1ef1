// What the driver does around its own moves: endgame note, resignation,
// draw claims, reports, mate announcement, draw offers, and the "draw" command.
#pragma once

void endgameTest();
bool resignationTest();      // true: resigned, the loop ends
bool drawClaims();           // true: a draw was claimed, the loop ends
bool afterMoveReports();     // true: mate announced, the move is not made
void drawOffers();
void answerDrawOffer();

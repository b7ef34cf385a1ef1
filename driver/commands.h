// The command loop and the new-game sequence.
#pragma once

void newGameInit();
void editInit();
void commandLoop();

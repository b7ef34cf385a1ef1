// Take-back: moves of the game taken back with a line for each.
#pragma once

// argument: the number of moves (plies) as text; nullptr or empty for one.
void takeBack(const char* argument);

// The board diagram with the side to move, rights, scores and key.
#pragma once

void displayBoard();

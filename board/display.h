// Board diagram, placing pieces while editing, taking moves back.
#pragma once

void displayBoard();
void placePieceText(const char* text);
void takeBack(const char* argument);

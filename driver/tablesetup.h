// The transposition table's set-up as the driver does it, for a new game and
// for an option that changes its size.
#pragma once

// The table the settings ask for; one too small to be used ends the process
// after the error line.
void setUpTransTable();

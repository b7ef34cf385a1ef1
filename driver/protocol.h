// The choice of front end: the first command decides the protocol.
#pragma once

// Reads the first command and runs the UCI front end when it is "uci", the
// xboard one (which carries the line out first) otherwise; returns at the
// end of input. True when the xboard front end ran.
bool runChosenProtocol();

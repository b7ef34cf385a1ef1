/*
 * Holds the one set of game flags, constant-initialized before any dynamic initializer runs.
 */
#include "core/gamestate.h"

constinit GameFlags game;

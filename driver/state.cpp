/*
 * Defines the version text and the driver's single shared state object.
 */
#include "driver/state.h"

const char* const versionText = "1.35wb NC";

constinit DriverState driver;

/*
 * Pairs each install of the game's start-up with a reset at engine stop.
 */
#include "support/TestFixture.h"

#include "scenes/GameStartup.h"

void TessTest::EngineStarted() { Scenes::GameStartup::Install(); }

void TessTest::EngineStopped() { Scenes::GameStartup::Reset(); }

#pragma once
#include "support/EngineFixture.h"

// The engine fixture plus the game's own start-up (every scene, command and entry installed as
// the program has them): whatever a test replaces, it replaces after this.
class TessTest : public EngineTest {
protected:
    void EngineStarted() override;
    void EngineStopped() override;
};

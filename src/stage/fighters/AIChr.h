#pragma once
#include <memory>

#include "stage/fighters/AIElement.h"
#include "stage/fighters/Chr.h"

namespace Chraracter {

// A computer-controlled fighter. Declared here with what the action commands use of it; the
// fighter code fills it in (AI slots, choice of behaviour, timed kinds).
class AIChr : public Chr {
public:
    using Chr::Chr;

    // Makes the given behaviour the running one.
    virtual void SetCurrentAI(std::shared_ptr<AI::AIElement> ai) { _CurrentAI = std::move(ai); }
    const std::shared_ptr<AI::AIElement>& CurrentAI() const { return _CurrentAI; }

protected:
    std::shared_ptr<AI::AIElement> _CurrentAI;
};

}  // namespace Chraracter

#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "scenes/ILoadBase.h"

// PLACEHOLDER until the title screen lands: starts its scene through the loader like every
// scene and shows the message the loader left for the title, nothing else.
class PlaceholderTitle : public Engine::Component, public Scenes::ILoadBase {
public:
    static constexpr const char* SCENE_NAME = "title";

    void Start() override;
    void OnDestroy() override;
    void Init() override;
    void OnLoaded() override;

    bool Loaded = false;
    std::optional<std::string> ShownMessage;
};

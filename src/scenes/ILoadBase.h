#pragma once

namespace Scenes {

// A scene component that starts through the loader: Init builds the scene, OnLoaded starts it.
class ILoadBase {
public:
    virtual ~ILoadBase() = default;
    virtual void Init() = 0;
    virtual void OnLoaded() = 0;
};

}  // namespace Scenes

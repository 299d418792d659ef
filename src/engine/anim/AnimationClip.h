#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace Engine {

enum class WrapMode {
    Once,   // stops at the end, time left at the length
    Loop,   // starts over
    Clamp,  // holds the last pose and keeps playing
};

// What a track drives on its node.
enum class ClipProperty {
    PositionX, PositionY, PositionZ,
    RotationX, RotationY, RotationZ,  // degrees
    ScaleX, ScaleY, ScaleZ,
    ColorR, ColorG, ColorB, ColorA,   // the renderer's material colour
    Enabled,                          // the renderer on (>= 0.5) or off
};

struct ClipKey {
    float time = 0;
    float value = 0;
};

// Keyframes of one property of one node.
struct ClipTrack {
    std::string node;  // slash path from the animated root; empty for the root itself
    ClipProperty property = ClipProperty::PositionX;
    bool step = false;  // hold each key until the next instead of interpolating
    std::vector<ClipKey> keys;  // by time

    // Before the first key the first value, after the last the last.
    float Sample(float time) const;
};

struct ClipEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    int intParameter = 0;
};

// A keyframed animation read from a .clip file (see docs/clip-format.md).
class AnimationClip {
public:
    std::string name;  // the logical path it was read from
    static constexpr float MAX_LENGTH = 3600;  // seconds a file may give (docs/clip-format.md)

    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // by time

    // Throws ResourceError naming the source and the place.
    static std::shared_ptr<AnimationClip> Parse(std::string_view xmlText, std::string_view sourceName);
    static std::shared_ptr<AnimationClip> FromXml(const pugi::xml_node& clip, std::string_view sourceName);
    // Shared through the resource cache; nullptr when there is no such resource, ResourceError when it is bad.
    static std::shared_ptr<const AnimationClip> Load(std::string_view path);

    static const char* PropertyName(ClipProperty p);
};

}  // namespace Engine

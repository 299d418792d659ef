#pragma once

namespace Sound {

// A volume shared by every playback of one type (music or effects).
class VolumeItem {
public:
    explicit VolumeItem(float volume) : Value(volume) {}

    float Value;
};

} // namespace Sound

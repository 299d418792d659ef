#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

// Stand-in for the engine's audio until it is in: clips read from WAV resources and
// sources with a logical clock (position advances by real time x pitch).
namespace Sound::Seam {

struct AudioClip {
    std::string Path;
    float Length = 0; // seconds
};

// nullptr when there is no such resource.
std::shared_ptr<const AudioClip> LoadClip(const std::string& path);

class AudioListener : public Engine::Component {};

class AudioSource : public Engine::Component {
public:
    std::shared_ptr<const AudioClip> Clip;
    float Pitch = 1;
    float Volume = 1;
    bool Loop = false;
    bool PlayOnAwake = true;

    void Play();
    void Stop();
    bool IsPlaying() const { return _Playing; }
    int PlayCount() const { return _PlayCount; }
    void Update() override;

private:
    bool _Playing = false;
    float _Position = 0;
    int _PlayCount = 0;
};

} // namespace Sound::Seam

/*
 * Owns the one current back end and routes the module's calls to it. Installing or dropping a back
 * end changes the generation number, which is how a source finds out that its voice number no
 * longer means anything. The listener volume is kept here, outside the back end, so that it can be
 * handed to each new one.
 */
#include "engine/audio/Audio.h"

#include <memory>

#include "engine/audio/NullAudio.h"
#include "engine/audio/OpenAlAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace Engine {
namespace {
std::unique_ptr<AudioBackend> g_backend;
int g_generation = 0;
float g_listenerVolume = 1;

void Replace(std::unique_ptr<AudioBackend> next) {
    g_backend = std::move(next);
    ++g_generation;
    g_backend->SetListenerGain(g_listenerVolume);
}
}  // namespace

void Audio::Init(const RuntimeOptions& options) {
    // The old back end is destroyed before another is opened, so the two never exist together.
    g_backend.reset();
    g_listenerVolume = 1;
    std::unique_ptr<AudioBackend> next;
    if (options.audio) {
        std::string why;
        next = OpenAlAudio::Open(why);
        if (!next) Log::Warning("Audio: " + why + ", playing without sound");
    }
    if (!next) next = std::make_unique<NullAudio>(options.recordAudio);
    Replace(std::move(next));
    World::AddPhase(FramePhase::EndFrame, [] { g_backend->Tick(Time::UnscaledDeltaTime()); });
}

void Audio::Shutdown() {
    g_backend.reset();
    // Sources that outlive the shutdown then see their voices as gone and do not try to destroy
    // them.
    ++g_generation;
}

bool Audio::IsNull() { return _Backend().IsNull(); }

const std::vector<AudioEvent>& Audio::Events() {
    static const std::vector<AudioEvent> none;
    if (auto* n = dynamic_cast<NullAudio*>(&_Backend())) return n->events;
    return none;
}

void Audio::ClearEvents() {
    if (auto* n = dynamic_cast<NullAudio*>(&_Backend())) n->events.clear();
}

AudioBackend& Audio::_Backend() {
    // Lets sources work before Init or after Shutdown, on a silent back end made on demand.
    if (!g_backend) Replace(std::make_unique<NullAudio>());
    return *g_backend;
}

int Audio::_Generation() { return g_generation; }
float Audio::_ListenerVolume() { return g_listenerVolume; }

void Audio::_SetListenerVolume(float v) {
    g_listenerVolume = v;
    _Backend().SetListenerGain(v);
}

}  // namespace Engine

#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class Animation;
class SceneObject;
class MeshRenderer;

// One clip of an Animation with its own playing position.
class AnimationState {
public:
    const std::string& Name() const { return name_; }
    const std::shared_ptr<const AnimationClip>& Clip() const { return clip_; }

    float Time() const { return time_; }
    // Jumps without firing the events in between; an event exactly at the new time fires on the
    // next advance. A non-finite time reads as 0.
    void SetTime(float t);
    float NormalizedTime() const;
    float Speed() const { return speed_; }
    void SetSpeed(float s);  // a non-finite speed reads as 0
    float Length() const { return clip_->length; }
    // A disabled state keeps its time and pose but does not advance (pause).
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }
    WrapMode Wrap() const { return wrap_; }
    void SetWrapMode(WrapMode w) { wrap_ = w; }
    bool IsPlaying() const { return playing_; }
    float Weight() const { return weight_; }

private:
    friend class Animation;
    std::string name_;
    std::shared_ptr<const AnimationClip> clip_;
    Animation* owner_ = nullptr;
    float time_ = 0;
    float speed_ = 1;
    float weight_ = 0;
    float targetWeight_ = 0;
    float fadeRate_ = 0;  // weight per second toward targetWeight_; 0 = no fade
    WrapMode wrap_ = WrapMode::Once;
    bool enabled_ = true;
    bool playing_ = false;
    bool atStart_ = true;     // the next advance includes events exactly at time_
    bool sampleEnd_ = false;  // ended this advance: its last pose is applied once more
    bool bound_ = false;
    std::vector<int> bindings_;  // per track: channel index or -1
};

// Plays clips by name on an object and the nodes below it. Advances in the frame's animation
// phase by scaled time x speed; clip events go to the AnimationEvents relays of this object.
class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    // Adds or replaces the clip under that name (a replaced state keeps its playing position).
    void AddClip(std::shared_ptr<const AnimationClip> clip, const std::string& name);
    // Loads the clip resource; false when there is none (a bad file throws ResourceError).
    bool AddClip(std::string_view path, const std::string& name);
    void RemoveClip(const std::string& name);
    bool HasClip(std::string_view name) const { return GetState(name) != nullptr; }
    AnimationState* GetState(std::string_view name) const;
    AnimationState* operator[](std::string_view name) const { return GetState(name); }
    const std::vector<std::unique_ptr<AnimationState>>& States() const { return states_; }
    int ClipCount() const { return static_cast<int>(states_.size()); }

    const std::string& DefaultClip() const { return defaultClip_; }
    void SetDefaultClip(std::string name) { defaultClip_ = std::move(name); }

    // Stops every other state at once and plays this one (an ended clip starts over; one still
    // playing keeps its time). False when there is no such clip. Drops the queue.
    bool Play();
    bool Play(std::string_view name);
    // Fades this clip in and every other one out over fadeLength seconds; a clip already playing
    // keeps its time. Drops the queue.
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    // Plays the clip once every playing clip has reached its end (a loop ends at the end of its
    // current pass); at once when nothing plays.
    bool PlayQueued(std::string_view name);
    int QueuedCount() const { return static_cast<int>(queue_.size()); }
    // Stops and rewinds every state (the pose stays) and drops the queue.
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;

    // Applies the pose of the playing clips now (the frame does this after advancing).
    void Sample();
    // Advances the playing clips, applies the pose and sends the events passed.
    void Advance(float deltaTime);

    // The animation phase of the frame: every enabled Animation of an active object.
    static void AdvanceAll(float deltaTime);
    static int LiveCount();

    // Kept by a pool: back with its clips as added (stopped, at their start, unbound), its
    // default clip as it was; the pool plays it.
    bool _Reusable() const override { return true; }
    void _OnPark() override;
    void _OnReuse() override;

private:
    void _Join();
    struct Channel {
        Ref<SceneObject> object;
        Transform* transform = nullptr;
        ClipProperty property;
        Ref<MeshRenderer> renderer;
        float sum = 0;
        float weight = 0;
    };
    // An event to send: the clip is held so its texts stay valid while handlers run.
    struct PendingEvent {
        std::shared_ptr<const AnimationClip> clip;
        const ClipEvent* event;
    };

    AnimationState* _Start(AnimationState& s);
    static void _StopState(AnimationState& s);
    void _Bind(AnimationState& s);
    void _ReserveBinding(AnimationState& s);
    void _Apply();
    void _Step(AnimationState& s, float dt, bool endAtLength);
    void _Collect(const AnimationState& s, float lo, float hi, bool loClosed, bool hiClosed);
    void _Send(std::vector<PendingEvent>& events);

    std::vector<std::unique_ptr<AnimationState>> states_;
    mutable size_t lastFound_ = 0;  // where GetState found the last name it was asked
    std::vector<std::string> queue_;  // a few names at most (a deque would allocate when made)
    std::vector<Channel> channels_;
    size_t trackTotal_ = 0;  // tracks of every clip added: the most channels there can be
    std::vector<PendingEvent> pending_;
    std::vector<PendingEvent> sendSpare_;  // the last send's storage, for the next one
    std::string defaultClip_;
    size_t index_;         // in the live list
    bool listed_ = false;
};

}  // namespace Engine

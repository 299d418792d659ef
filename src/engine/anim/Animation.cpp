/*
 * Plays named clips on a node tree and blends them by weight. AdvanceAll walks a shared list of
 * live objects and calls Advance, which steps the times and collects the events passed, moves the
 * fades, starts a queued clip, writes the pose and last sends the events. Tracks are bound to
 * channels at a state's first pose, so states that drive the same property of the same node meet
 * in one weighted average. An event handler may destroy the object, so the sending code watches
 * itself through a Ref.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {
namespace {

// A loop clip far shorter than a frame would otherwise fire its events without end.
constexpr int MAX_PASSES = 64;

// Shared by all listed objects. Leaving writes a null instead of erasing, so indices hold during a
// walk; iterating counts nested walks.
struct LiveList {
    std::vector<Animation*> items;
    int iterating = 0;
    bool holes = false;
};
LiveList& Live() {
    static LiveList l;
    return l;
}

// Colour and enable tracks drive the node's renderer (its own material: the colour is per instance).
void ApplyRendererChannel(Ref<MeshRenderer>& renderer, SceneObject& obj, ClipProperty p, float v) {
    // Found once and then kept in the channel; a node without a renderer is asked again at each
    // pose.
    if (!renderer) renderer = obj.GetComponent<MeshRenderer>();
    MeshRenderer* r = renderer.Get();
    if (!r) return;
    if (p == ClipProperty::Enabled) {
        r->SetEnabled(v >= 0.5f);
        return;
    }
    Material& m = r->GetMaterial();
    // The whole colour is read back first, so that changing one component keeps the other three.
    Color c = m.GetColor();
    switch (p) {
        case ClipProperty::ColorR: c.r = v; break;
        case ClipProperty::ColorG: c.g = v; break;
        case ClipProperty::ColorB: c.b = v; break;
        case ClipProperty::ColorA: c.a = v; break;
        default: return;
    }
    m.SetColor(c);
}

}  // namespace

// Rewinds as well as stops. targetWeight_ and atStart_ may stay stale, because whatever starts the
// state again sets both.
void Animation::_StopState(AnimationState& s) {
    s.playing_ = false;
    s.time_ = 0;
    s.weight_ = 0;
    s.fadeRate_ = 0;
    s.sampleEnd_ = false;
}

// --- AnimationState ---

void AnimationState::SetTime(float t) {
    if (!std::isfinite(t)) t = 0;
    float len = Length();
    if (wrap_ == WrapMode::Loop && len > 0 && (t < 0 || t >= len)) {
        // Wraps into [0, len): with a length of 2, a time of 5 becomes 1 and -0.5 becomes 1.5.
        t = std::fmod(t, len);
        if (t < 0) t += len;
    } else {
        t = std::clamp(t, 0.0f, std::max(len, 0.0f));
    }
    time_ = t;
    atStart_ = true;
}

float AnimationState::NormalizedTime() const {
    float len = Length();
    return len > 0 ? time_ / len : 0;
}

void AnimationState::SetSpeed(float s) { speed_ = std::isfinite(s) ? s : 0; }

// --- Animation ---

Animation::Animation() { _Join(); }

Animation::~Animation() { _OnPark(); }

void Animation::_Join() {
    auto& l = Live();
    // The stored slot lets _OnPark clear its entry without a search.
    index_ = l.items.size();
    l.items.push_back(this);
    listed_ = true;
}

void Animation::_OnPark() {
    if (!listed_) return;  // kept by a pool (and maybe freed at exit, after the list)
    listed_ = false;
    auto& l = Live();
    // Slots move only when AdvanceAll closes the holes, and it renumbers them then, so index_
    // still names this object's slot.
    if (index_ < l.items.size() && l.items[index_] == this) {
        l.items[index_] = nullptr;
        l.holes = true;
    }
}

// Expects a parked object: _Join appends without looking at listed_. The states and their clips
// survive, but bindings must go together with channels_, since they are indices into it.
void Animation::_OnReuse() {
    for (auto& s : states_) {
        AnimationState& st = *s;
        st.time_ = 0;
        st.speed_ = 1;
        st.weight_ = st.targetWeight_ = st.fadeRate_ = 0;
        st.wrap_ = st.clip_->wrapMode;
        st.enabled_ = true;
        st.playing_ = false;
        st.atStart_ = true;
        st.sampleEnd_ = false;
        st.bound_ = false;
        st.bindings_.clear();
    }
    queue_.clear();
    channels_.clear();
    pending_.clear();
    _Join();
}

int Animation::LiveCount() {
    int n = 0;
    for (auto* a : Live().items)
        if (a) ++n;
    return n;
}

void Animation::AdvanceAll(float deltaTime) {
    auto& l = Live();
    ++l.iterating;
    // by index, re-reading the size: animations created by an event handler advance in the same pass
    for (size_t i = 0; i < l.items.size(); ++i) {
        Animation* a = l.items[i];
        if (!a || !a->IsActiveAndEnabled()) continue;
        World::Guard("Animation", [&] { a->Advance(deltaTime); });
    }
    --l.iterating;
    // Only the outermost walk may close the holes; a nested one would shift entries under the
    // outer loop's index.
    if (l.iterating == 0 && l.holes) {
        std::erase(l.items, nullptr);
        for (size_t i = 0; i < l.items.size(); ++i) l.items[i]->index_ = i;
        l.holes = false;
    }
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, const std::string& name) {
    if (!clip) return;
    // Replacing keeps the state object, so pointers from GetState stay valid.
    if (auto* s = GetState(name)) {
        s->clip_ = std::move(clip);
        s->wrap_ = s->clip_->wrapMode;
        s->bound_ = false;
        _ReserveBinding(*s);
        // Comes after the new clip and wrap mode are set, because SetTime reads both: a state at
        // 1.5 given a clip of length 1 moves to 0.5 if it loops, otherwise to 1.
        s->SetTime(s->time_);
        return;
    }
    auto s = std::make_unique<AnimationState>();
    s->name_ = name;
    s->clip_ = std::move(clip);
    _ReserveBinding(*s);
    s->wrap_ = s->clip_->wrapMode;
    s->owner_ = this;
    states_.push_back(std::move(s));
}

bool Animation::AddClip(std::string_view path, const std::string& name) {
    auto clip = AnimationClip::Load(path);
    if (!clip) return false;
    AddClip(std::move(clip), name);
    return true;
}

// Ends pointers to the state obtained from GetState. Its channels stay, so the channel indices
// held by other states remain right.
void Animation::RemoveClip(const std::string& name) {
    std::erase(queue_, name);
    std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name_ == name; });
}

// lastFound_ is only a hint: both the size and the name are checked, so it may be stale after a
// removal.
AnimationState* Animation::GetState(std::string_view name) const {
    // Asked every frame, mostly for the name asked last: that one first (no two states share a
    // name). Most other names differ in length or in their first letter.
    if (lastFound_ < states_.size() && states_[lastFound_]->name_ == name) return states_[lastFound_].get();
    for (size_t i = 0; i < states_.size(); ++i) {
        const std::string& n = states_[i]->name_;
        if (n.size() == name.size() && (name.empty() || n[0] == name[0]) && n == name) {
            lastFound_ = i;
            return states_[i].get();
        }
    }
    return nullptr;
}

AnimationState* Animation::_Start(AnimationState& s) {
    if (!s.playing_) {
        float len = s.Length();
        // an ended clip starts over; one stopped part-way (or with its time set) goes on from there
        if (s.speed_ >= 0 && len > 0 && s.time_ >= len) s.time_ = 0;
        if (s.speed_ < 0 && s.time_ <= 0) s.time_ = std::max(len, 0.0f);
        s.playing_ = true;
        s.atStart_ = true;
    }
    // The state plays again, so a last pose still owed for its earlier end is dropped.
    s.sampleEnd_ = false;
    return &s;
}

bool Animation::Play() { return !defaultClip_.empty() && Play(defaultClip_); }

bool Animation::Play(std::string_view name) {
    auto* s = GetState(name);
    if (!s) return false;
    queue_.clear();
    for (auto& o : states_)
        if (o.get() != s && o->playing_) _StopState(*o);
    _Start(*s);
    // Full weight with no fade also cancels a cross-fade this state was part of.
    s->weight_ = s->targetWeight_ = 1;
    s->fadeRate_ = 0;
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    auto* s = GetState(name);
    if (!s) return false;
    // The negated comparison also catches NaN; a zero, negative or non-finite length becomes a
    // plain Play.
    if (!(fadeLength > 0) || !std::isfinite(fadeLength)) return Play(name);
    queue_.clear();
    bool othersShown = false;
    for (auto& o : states_) {
        if (o.get() == s || !o->playing_) continue;
        if (o->weight_ > 0) {
            othersShown = true;
            o->targetWeight_ = 0;
            // The rate is for a full unit of weight: a fadeLength of 0.5 gives 2 per second, so a
            // clip at weight 0.5 is gone after 0.25 seconds.
            o->fadeRate_ = 1 / fadeLength;
        } else {
            _StopState(*o);
        }
    }
    // A clip that ended by itself keeps its weight, so the fade-in has to be reset to 0 here.
    if (!s->playing_) s->weight_ = 0;
    _Start(*s);
    // nothing to fade from: the clip shows at once
    if (!othersShown) s->weight_ = 1;
    s->targetWeight_ = 1;
    s->fadeRate_ = s->weight_ < 1 ? 1 / fadeLength : 0;
    return true;
}

bool Animation::PlayQueued(std::string_view name) {
    if (!GetState(name)) return false;
    queue_.emplace_back(name);
    // Takes the front of the queue, not the name just added: after Stop(name) an older entry may
    // still be waiting. Its state exists, since RemoveClip also drops queued names.
    if (!IsPlaying()) {
        std::string next = std::move(queue_.front());
        queue_.erase(queue_.begin());
        auto* s = GetState(next);
        _Start(*s);
        s->weight_ = s->targetWeight_ = 1;
        s->fadeRate_ = 0;
    }
    return true;
}

void Animation::Stop() {
    queue_.clear();
    for (auto& s : states_) {
        _StopState(*s);
        s->sampleEnd_ = false;
    }
}

void Animation::Stop(std::string_view name) {
    if (auto* s = GetState(name)) {
        _StopState(*s);
        s->sampleEnd_ = false;
    }
}

// Disabled states and Clamp states held at their end count as playing, so a paused clip keeps the
// queue waiting.
bool Animation::IsPlaying() const {
    for (auto& s : states_)
        if (s->playing_) return true;
    return false;
}

bool Animation::IsPlaying(std::string_view name) const {
    auto* s = GetState(name);
    return s && s->playing_;
}

// Appends the events between lo and hi; the two flags say whether an event exactly on a bound
// belongs.
void Animation::_Collect(const AnimationState& s, float lo, float hi, bool loClosed, bool hiClosed) {
    for (auto& e : s.clip_->events) {
        if (e.time < lo || (e.time == lo && !loClosed)) continue;
        // Stopping here relies on the clip's events being in ascending time order.
        if (e.time > hi || (e.time == hi && !hiClosed)) break;
        pending_.push_back({s.clip_, &e});
    }
}

// Moves one state by dt times its speed. endAtLength is set while a clip is queued and makes Loop
// and Clamp end like Once, so that the queue gets its turn.
void Animation::_Step(AnimationState& s, float dt, bool endAtLength) {
    float delta = dt * s.speed_;
    // Returns before atStart_ is cleared, so an event at the start still fires on the first step
    // that really moves.
    if (!(delta != 0) || !std::isfinite(delta)) return;
    float len = std::max(s.Length(), 0.0f);
    // Only the first step after a start or jump includes an event exactly at time_; on later steps
    // the previous one has already sent it.
    bool atStart = s.atStart_;
    s.atStart_ = false;
    float prev = s.time_;
    bool loop = s.wrap_ == WrapMode::Loop && !endAtLength && len > 0;
    bool hold = s.wrap_ == WrapMode::Clamp && !endAtLength;
    // Clamp rests at the bound and stays playing. Otherwise the state ends but keeps its weight,
    // which _Apply needs for the last pose.
    auto end = [&](float at) {
        s.time_ = at;
        if (hold) return;
        s.playing_ = false;
        s.sampleEnd_ = true;
        s.fadeRate_ = 0;
    };

    if (delta > 0) {
        float cur = prev + delta;
        if (cur < len) {
            _Collect(s, prev, cur, atStart, true);
            s.time_ = cur;
        } else if (!loop) {
            _Collect(s, prev, len, atStart, true);
            end(len);
        } else {
            // With length 1, time 0.9 and a step of 1.3, this sends (0.9, 1], the loop below sends
            // one full pass, and [0, 0.2] follows.
            _Collect(s, prev, len, atStart, true);
            cur -= len;
            for (int pass = 0; cur >= len && pass < MAX_PASSES; ++pass) {
                _Collect(s, 0, len, true, true);
                cur -= len;
            }
            // Whole passes beyond MAX_PASSES are skipped without their events.
            if (cur >= len) cur = std::fmod(cur, len);
            _Collect(s, 0, cur, true, true);
            s.time_ = cur;
        }
        return;
    }

    // backwards: the same, mirrored (events in reverse order)
    size_t first = pending_.size();
    float cur = prev + delta;
    if (cur > 0) {
        _Collect(s, cur, prev, true, atStart);
        s.time_ = cur;
    } else if (!loop) {
        _Collect(s, 0, prev, true, atStart);
        end(0);
    } else {
        _Collect(s, 0, prev, true, atStart);
        // Backwards the time stays in (0, len]: with length 1, time 0.2 and a step of -0.5, -0.3
        // becomes 0.7, and landing exactly on 0 becomes 1.
        cur += len;
        for (int pass = 0; cur <= 0 && pass < MAX_PASSES; ++pass) {
            _Collect(s, 0, len, true, true);
            cur += len;
        }
        if (cur <= 0) cur = len - std::fmod(-cur, len);
        _Collect(s, cur, len, true, true);
        s.time_ = cur;
    }
    std::reverse(pending_.begin() + static_cast<std::ptrdiff_t>(first), pending_.end());
}

void Animation::Advance(float deltaTime) {
    if (states_.empty()) return;
    // Read once before stepping, so the same rule for ending applies to each state in this pass.
    bool queued = !queue_.empty();
    bool any = false;
    for (auto& s : states_) {
        if (!s->playing_ && !s->sampleEnd_) continue;
        any = true;
        // A disabled state is not stepped, yet it has set any, so its frozen pose is still
        // applied.
        if (s->playing_ && s->enabled_) _Step(*s, deltaTime, queued);
    }
    if (!any && !queued) return;

    for (auto& s : states_) {
        if (!s->playing_ || !s->enabled_ || s->fadeRate_ == 0) continue;
        // Fades follow deltaTime alone, not the clip's speed; a negative deltaTime does not undo
        // them.
        float step = s->fadeRate_ * std::max(deltaTime, 0.0f);
        if (s->weight_ < s->targetWeight_) {
            // The min and max land exactly on the target, which the equality test below depends
            // on.
            s->weight_ = std::min(s->weight_ + step, s->targetWeight_);
        } else {
            s->weight_ = std::max(s->weight_ - step, s->targetWeight_);
        }
        if (s->weight_ == s->targetWeight_) {
            s->fadeRate_ = 0;
            if (s->targetWeight_ <= 0) _StopState(*s);
        }
    }

    // Comes after the steps and fades, so a clip that ended or faded out above frees the queue in
    // the same pass. The new clip is first stepped in the next one.
    if (!queue_.empty() && !IsPlaying()) {
        std::string next = std::move(queue_.front());
        queue_.erase(queue_.begin());
        if (auto* s = GetState(next)) {
            _Start(*s);
            s->weight_ = s->targetWeight_ = 1;
            s->fadeRate_ = 0;
        }
    }

    // The pose is written before the events go out, so handlers find the object already moved.
    _Apply();
    if (!pending_.empty()) {
        std::vector<PendingEvent> events;
        events.swap(sendSpare_);
        // The collected events move to a local list and pending_ gets the spare storage, so a
        // handler that advances this object again does not alter the list being walked.
        events.swap(pending_);
        Ref<Animation> self(this);
        _Send(events);
        // A handler may have destroyed this object; its members are touched only if it is still
        // there.
        if (self) {
            events.clear();
            if (sendSpare_.capacity() < events.capacity()) sendSpare_.swap(events);
        }
    }
}

void Animation::Sample() { _Apply(); }

// A clip's first play binds its tracks and its events queue up to be sent: the room for both is
// made when the clip is added, so the first play of a rare clip in a fight does not allocate.
void Animation::_ReserveBinding(AnimationState& s) {
    constexpr size_t EVENTS_AT_ONCE = 8;
    if (!s.clip_->events.empty() && pending_.capacity() < EVENTS_AT_ONCE) {
        pending_.reserve(EVENTS_AT_ONCE);
        sendSpare_.reserve(EVENTS_AT_ONCE);
    }
    const size_t tracks = s.clip_->tracks.size();
    s.bindings_.reserve(tracks);
    // Replaced and removed clips are never subtracted, so this is an upper bound and not an exact
    // count.
    trackTotal_ += tracks;  // never more channels than tracks
    if (channels_.capacity() < trackTotal_) channels_.reserve(std::max(trackTotal_, channels_.capacity() * 2));
}

void Animation::_Bind(AnimationState& s) {
    // -1 remains for a track without keys or without a matching node, and _Apply skips it.
    s.bindings_.assign(s.clip_->tracks.size(), -1);
    for (size_t i = 0; i < s.clip_->tracks.size(); ++i) {
        auto& track = s.clip_->tracks[i];
        if (track.keys.empty()) continue;
        Transform* t = track.node.empty() ? &transform() : transform().Find(track.node);
        if (!t) continue;  // a node the model lacks: the track does nothing
        SceneObject* obj = &t->Object();
        int found = -1;
        // One channel serves each pair of node and property, whichever state asks; this is what
        // lets states blend.
        for (size_t c = 0; c < channels_.size(); ++c)
            if (channels_[c].object.Get() == obj && channels_[c].property == track.property) {
                found = static_cast<int>(c);
                break;
            }
        if (found < 0) {
            found = static_cast<int>(channels_.size());
            channels_.push_back(Channel{Ref<SceneObject>(obj), t, track.property, {}, 0, 0});
        }
        s.bindings_[i] = found;
    }
    s.bound_ = true;
}

void Animation::_Apply() {
    for (auto& c : channels_) c.sum = c.weight = 0;
    bool any = false;
    for (auto& s : states_) {
        if (!s->playing_ && !s->sampleEnd_) continue;
        // Cleared on use, so an ended clip contributes its last pose just once.
        s->sampleEnd_ = false;
        if (!s->bound_) _Bind(*s);
        float w = s->weight_;
        if (!(w > 0)) continue;
        auto& tracks = s->clip_->tracks;
        for (size_t i = 0; i < tracks.size(); ++i) {
            int c = s->bindings_[i];
            if (c < 0) continue;
            // Values 4 and 8 at weights 0.25 and 0.75 add up to 7 over a weight of 1.
            channels_[static_cast<size_t>(c)].sum += tracks[i].Sample(s->time_) * w;
            channels_[static_cast<size_t>(c)].weight += w;
            any = true;
        }
    }
    if (!any) return;
    for (auto& c : channels_) {
        // A channel no state fed in this pass keeps whatever value its node has.
        if (!(c.weight > 0)) continue;
        // The raw transform pointer may be used only after this Ref shows that its object still
        // exists.
        SceneObject* obj = c.object.Get();
        if (!obj) continue;
        // Dividing by the weight present gives a lone clip its full value even mid-fade: 6 at
        // weight 0.5 is 3 / 0.5 = 6.
        float v = c.sum / c.weight;
        Transform& t = *c.transform;
        switch (c.property) {
            case ClipProperty::PositionX: { auto p = t.LocalPosition(); p.x = v; t.SetLocalPosition(p); break; }
            case ClipProperty::PositionY: { auto p = t.LocalPosition(); p.y = v; t.SetLocalPosition(p); break; }
            case ClipProperty::PositionZ: { auto p = t.LocalPosition(); p.z = v; t.SetLocalPosition(p); break; }
            case ClipProperty::RotationX: { auto e = t.LocalEulerAngles(); e.x = v; t.SetLocalEulerAngles(e); break; }
            case ClipProperty::RotationY: { auto e = t.LocalEulerAngles(); e.y = v; t.SetLocalEulerAngles(e); break; }
            case ClipProperty::RotationZ: { auto e = t.LocalEulerAngles(); e.z = v; t.SetLocalEulerAngles(e); break; }
            case ClipProperty::ScaleX: { auto k = t.LocalScale(); k.x = v; t.SetLocalScale(k); break; }
            case ClipProperty::ScaleY: { auto k = t.LocalScale(); k.y = v; t.SetLocalScale(k); break; }
            case ClipProperty::ScaleZ: { auto k = t.LocalScale(); k.z = v; t.SetLocalScale(k); break; }
            default: ApplyRendererChannel(c.renderer, *obj, c.property, v); break;
        }
    }
}

void Animation::_Send(std::vector<PendingEvent>& events) {
    Ref<Animation> self(this);
    for (auto& pending : events) {
        if (!self) return;
        // Points into the clip held by the pending entry, so it stays valid even if a handler
        // removes that clip.
        const ClipEvent& e = *pending.event;
        // The relays present when this event starts, without a list of them: a handler may add
        // components, so they are counted first and reached by index.
        auto& comps = Object().Components();
        const size_t count = comps.size();
        // count leaves out components a handler adds; the current size covers a list that has
        // shrunk.
        for (size_t i = 0; i < count && i < comps.size(); ++i) {
            auto* relay = dynamic_cast<AnimationEvents*>(comps[i].get());
            if (!relay || !relay->IsAlive() || !relay->Enabled()) continue;
            World::Guard("animation event", [&] { relay->OnEvent.Invoke(e.functionName, e.stringParameter, e.intParameter); });
            // Checked after each handler, before comps is read again, because that list belongs to
            // the object.
            if (!self) return;
        }
    }
}

}  // namespace Engine

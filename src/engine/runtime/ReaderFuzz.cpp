/*
 * Feeds arbitrary bytes to the model, clip and touch readers and checks whatever they accept. A
 * ResourceError is a proper refusal and ends the call quietly. An accepted result is walked in
 * full against the bounds and order its users depend on, and the first broken promise prints one
 * line to stderr and aborts. The functions keep no state of their own between calls.
 */
#include "engine/runtime/ReaderFuzz.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/content/Resources.h"
#include "engine/input/TouchReplay.h"

namespace Engine {
namespace {

// A view, not a copy: the bytes must outlive the parse, and they need not end in a zero.
std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Aborts instead of throwing, so a failed check cannot be caught on the way out like a reader's
// refusal.
[[noreturn]] void Broken(const char* reader, const std::string& what) {
    std::fprintf(stderr, "%s reader: %s\n", reader, what.c_str());
    std::abort();
}

}  // namespace

void ReaderFuzz::ModelOne(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<ModelTemplate> model;
    try {
        model = ModelTemplate::Parse(Text(data, size), "fuzz.model");
    } catch (const ResourceError&) {
        return;
    }
    // Walked without recursion: the check must not be what overflows.
    std::vector<std::pair<const ModelNode*, int>> open{{&model->root, 1}};
    // Holds pointers into the tree that model owns, so model must live and stay unchanged during
    // the walk. The root counts as depth 1.
    while (!open.empty()) {
        auto [node, depth] = open.back();
        open.pop_back();
        if (depth > ModelTemplate::MAX_NODE_DEPTH) Broken("model", "a tree deeper than its bound");
        if (node->name.empty()) Broken("model", "a node without a name");
        // A layer is a bit index in a 32-bit culling mask (CameraManager shifts 1u by it), so 31
        // is the highest.
        if (node->layer < 0 || node->layer > 31) Broken("model", "a layer out of range");
        if (node->renderer) {
            const Mesh& mesh = *node->renderer->mesh;
            // With 4 vertices, indices 0 to 3 pass and 4 aborts; a mesh without vertices may have
            // no triangles.
            for (int t : mesh.Triangles)
                if (t < 0 || static_cast<std::size_t>(t) >= mesh.Vertices.size()) Broken("model", "a triangle index past the vertices");
        }
        if (const auto& p = node->particles) {
            // Written as a negated range so that NaN, which fails every comparison, is caught too.
            if (!(p->rate >= 0 && p->rate <= ParticleSettings::MAX_RATE)) Broken("model", "a particle rate out of range");
            if (p->maxParticles < 0 || p->maxParticles > ParticleSettings::MAX_PARTICLES)
                Broken("model", "a particle count out of range");
        }
        for (const auto& child : node->children) open.emplace_back(&child, depth + 1);
    }
}

void ReaderFuzz::ClipOne(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<AnimationClip> clip;
    try {
        clip = AnimationClip::Parse(Text(data, size), "fuzz.clip");
    } catch (const ResourceError&) {
        return;
    }
    if (!(clip->length >= 0 && clip->length <= AnimationClip::MAX_LENGTH)) Broken("clip", "a length out of range");
    for (std::size_t i = 0; i < clip->events.size(); ++i) {
        // An event exactly at the end is allowed, and so are events that share a time.
        if (clip->events[i].time > clip->length) Broken("clip", "an event past the length");
        if (i > 0 && clip->events[i].time < clip->events[i - 1].time) Broken("clip", "events out of order");
    }
    for (const auto& track : clip->tracks) {
        for (std::size_t i = 1; i < track.keys.size(); ++i)
            if (track.keys[i].time < track.keys[i - 1].time) Broken("clip", "keys out of order");
        // Start, middle, end and one past the end: a clip of length 2 is sampled at 0, 1, 2 and 3.
        for (float t : {0.0f, clip->length * 0.5f, clip->length, clip->length + 1})
            (void)track.Sample(t);  // sanitizers watch the reads
    }
}

void ReaderFuzz::TouchesOne(const std::uint8_t* data, std::size_t size) {
    TouchReplay replay;
    try {
        replay = TouchReplay::Parse(Text(data, size), "fuzz.touches");
    } catch (const ResourceError&) {
        return;
    }
    if (replay.screenWidth < 0 || replay.screenHeight < 0) Broken("touches", "a negative screen size");
    // What the injector relies on: frames never go back, a finger moves or lifts only while down.
    std::map<int, bool> down;
    // Starting at 0 also catches a negative first frame.
    int frame = 0;
    for (const auto& e : replay.events) {
        if (e.frame < frame) Broken("touches", "frames out of order");
        frame = e.frame;
        if (e.finger < 0) Broken("touches", "a negative finger");
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) Broken("touches", "a position that is not a number");
        // A finger not seen before is inserted as false, so it starts up. The reference lets the
        // lines below update the map.
        bool& isDown = down[e.finger];
        if (e.phase == TouchPhase::Began) {
            if (isDown) Broken("touches", "a finger began twice");
            isDown = true;
        } else {
            // Covers every phase but Began. A finger that lifted may begin again, and one still
            // down when the replay ends is accepted.
            if (!isDown) Broken("touches", "a finger moved while up");
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) isDown = false;
        }
    }
}

}  // namespace Engine

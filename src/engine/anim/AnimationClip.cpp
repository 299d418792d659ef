/*
 * Turns clip XML into an AnimationClip and evaluates its tracks at a given time. Load resolves a
 * path and, in the cache callback, reads the text and hands it to Parse, which passes the root
 * element on to FromXml. FromXml validates while it reads and throws ResourceError through Fail at
 * the first problem, except for an overlong length, which is only logged. It leaves keys and
 * events sorted by time, and ClipTrack::Sample depends on that order for its binary search.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <pugixml.hpp>

#include "engine/anim/XmlValues.h"
#include "engine/content/Resources.h"
#include "engine/content/Xml.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

struct PropertyEntry {
    const char* name;
    ClipProperty property;
};
// Pairs each spelling used in files with its property. FromXml searches by name and PropertyName
// by value, so a property without a row here can't be read from a file.
constexpr PropertyEntry PROPERTIES[] = {
    {"pos.x", ClipProperty::PositionX},   {"pos.y", ClipProperty::PositionY},   {"pos.z", ClipProperty::PositionZ},
    {"rot.x", ClipProperty::RotationX},   {"rot.y", ClipProperty::RotationY},   {"rot.z", ClipProperty::RotationZ},
    {"scale.x", ClipProperty::ScaleX},    {"scale.y", ClipProperty::ScaleY},    {"scale.z", ClipProperty::ScaleZ},
    {"color.r", ClipProperty::ColorR},    {"color.g", ClipProperty::ColorG},    {"color.b", ClipProperty::ColorB},
    {"color.a", ClipProperty::ColorA},    {"enabled", ClipProperty::Enabled},
};

// place is a prefix that already ends in ": ", or is empty when the error concerns the file as a
// whole, so it is joined on without a separator.
[[noreturn]] void Fail(std::string_view source, const std::string& place, const std::string& what) {
    throw ResourceError(std::string(source) + ": " + place + what);
}

float RequiredFloat(const pugi::xml_node& e, const char* attr, std::string_view source, const std::string& place) {
    auto a = e.attribute(attr);
    if (!a) Fail(source, place, std::string("missing attribute '") + attr + "'");
    auto v = XmlValues::ParseFloat(a.value());
    if (!v) Fail(source, place, std::string("attribute '") + attr + "' is not a number: \"" + a.value() + "\"");
    return *v;
}

}  // namespace

float ClipTrack::Sample(float time) const {
    // A track without keys gives 0, and front() and back() below need at least one key.
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // first key after time; there is one before it since time > front
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const ClipKey& k) { return t < k.time; });
    // With keys at equal times prev is the last of them, so a jump shows its new value from that
    // very time on.
    auto prev = next - 1;
    if (step) return prev->value;
    float span = next->time - prev->time;
    // In sorted keys prev->time <= time < next->time makes span positive; this keeps the division
    // defined if the public keys were filled out of order.
    if (span <= 0) return next->value;
    // Keys (1, 10) and (3, 20) at time 1.5 give a span of 2 and a fraction of 0.25, so the value
    // is 12.5.
    return prev->value + (next->value - prev->value) * ((time - prev->time) / span);
}

const char* AnimationClip::PropertyName(ClipProperty p) {
    for (auto& e : PROPERTIES)
        if (e.property == p) return e.name;
    return "?";
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view xmlText, std::string_view sourceName) {
    // The element passed on is only a handle into doc, so doc has to live until FromXml returns.
    auto doc = Xml::Parse(xmlText, sourceName);
    return FromXml(doc->document_element(), sourceName);
}

std::shared_ptr<AnimationClip> AnimationClip::FromXml(const pugi::xml_node& root, std::string_view source) {
    if (!root || Xml::LocalName(root) != "clip") Fail(source, "", "the root element is not <clip>");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::string(source);

    if (auto w = root.attribute("wrap")) {
        std::string_view mode = XmlValues::Trim(w.value());
        if (mode == "once") clip->wrapMode = WrapMode::Once;
        else if (mode == "loop") clip->wrapMode = WrapMode::Loop;
        else if (mode == "clamp") clip->wrapMode = WrapMode::Clamp;
        else Fail(source, "<clip>: ", "unknown wrap mode \"" + std::string(w.value()) + "\"");
    }

    // Cleared again below when the length is refused, so later it means that clip->length holds a
    // usable value.
    bool hasLength = static_cast<bool>(root.attribute("length"));
    if (hasLength) {
        clip->length = RequiredFloat(root, "length", source, "<clip>: ");
        if (clip->length < 0) Fail(source, "<clip>: ", "negative length");
        if (clip->length > MAX_LENGTH) {
            // refused: the clip then runs to its latest key or event, as without a length
            Log::Warning(std::string(source) + ": <clip>: length \"" + root.attribute("length").value() + "\" is over " +
                         std::to_string(int(MAX_LENGTH)) + " seconds; the latest key or event time is used");
            hasLength = false;
        }
    }

    // Starts at 0, so a clip with no length, keys or events ends up with length 0.
    float lastTime = 0;
    int trackIndex = 0, eventIndex = 0;
    for (auto e : root.children()) {
        if (e.type() != pugi::node_element) continue;
        auto tag = Xml::LocalName(e);
        if (tag == "track") {
            std::string place = "track " + std::to_string(++trackIndex) + ": ";
            ClipTrack track;
            // A missing node attribute reads as an empty string, which addresses the animated root
            // itself.
            track.node = std::string(XmlValues::Trim(e.attribute("node").value()));
            auto prop = e.attribute("prop");
            if (!prop) Fail(source, place, "missing attribute 'prop'");
            auto it = std::find_if(std::begin(PROPERTIES), std::end(PROPERTIES),
                                   [&](const PropertyEntry& p) { return XmlValues::Trim(prop.value()) == p.name; });
            if (it == std::end(PROPERTIES)) Fail(source, place, "unknown prop \"" + std::string(prop.value()) + "\"");
            track.property = it->property;
            if (auto interp = e.attribute("interp")) {
                std::string_view mode = XmlValues::Trim(interp.value());
                if (mode == "step") track.step = true;
                else if (mode != "linear") Fail(source, place, "unknown interp \"" + std::string(interp.value()) + "\"");
            }
            int keyIndex = 0;
            for (auto k : e.children()) {
                if (k.type() != pugi::node_element) continue;
                std::string keyPlace = place + "key " + std::to_string(++keyIndex) + ": ";
                if (Xml::LocalName(k) != "key") Fail(source, keyPlace, "unexpected <" + std::string(Xml::LocalName(k)) + ">");
                // Braces evaluate left to right, so when both attributes are missing the error
                // names 't'.
                ClipKey key{RequiredFloat(k, "t", source, keyPlace), RequiredFloat(k, "v", source, keyPlace)};
                // Unlike an event, a key may lie past the clip's length: with length 1 and keys at
                // 0 and 2, sampling still interpolates toward the second key.
                if (key.time < 0) Fail(source, keyPlace, "negative time");
                track.keys.push_back(key);
                lastTime = std::max(lastTime, key.time);
            }
            // files list keys in time order; a stable sort keeps equal times as written (a jump)
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
            clip->tracks.push_back(std::move(track));
        } else if (tag == "event") {
            std::string place = "event " + std::to_string(++eventIndex) + ": ";
            ClipEvent ev;
            ev.time = RequiredFloat(e, "t", source, place);
            if (ev.time < 0) Fail(source, place, "negative time");
            // an event past the end could never fire
            if (hasLength && ev.time > clip->length) Fail(source, place, "time past the clip's length");
            // Matters when no length is in force, since the final length is capped at MAX_LENGTH
            // and a later event would lie beyond it.
            if (ev.time > MAX_LENGTH) Fail(source, place, "time past the longest clip there can be");
            ev.functionName = e.attribute("fn").value();
            if (ev.functionName.empty()) Fail(source, place, "missing attribute 'fn'");
            ev.stringParameter = e.attribute("str").value();
            if (auto i = e.attribute("int")) {
                auto v = XmlValues::ParseInt(i.value());
                if (!v) Fail(source, place, "attribute 'int' is not an integer: \"" + std::string(i.value()) + "\"");
                ev.intParameter = *v;
            }
            lastTime = std::max(lastTime, ev.time);
            clip->events.push_back(std::move(ev));
        } else {
            Fail(source, "", "unexpected <" + std::string(tag) + ">");
        }
    }
    // Stable, so events that share a time stay in file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });

    // Key times have no upper limit when read, so the cap is needed here: a last key at 5000 gives
    // a length of 3600.
    if (!hasLength) clip->length = std::min(lastTime, MAX_LENGTH);
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path) {
    const ResolvedResource* r = Resources::Lookup(path);
    // An unknown path and a resource of another kind both give null, while bad content throws from
    // Parse.
    if (!r || r->extension != "clip") return nullptr;
    return Resources::Cached<AnimationClip>(r->logicalPath, [&]() -> std::shared_ptr<const AnimationClip> {
        auto text = Resources::LoadText(r->fileName);
        if (!text) return nullptr;
        return Parse(*text, r->fileName);
    });
}

}  // namespace Engine

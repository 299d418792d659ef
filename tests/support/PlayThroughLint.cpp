/*
 * Checks game data and scripts without playing: variables read but never written, positions that
 * cannot be unlocked, animated buttons cut by the screen edge, buttons without a listed label,
 * missing icons and missing music. The checks take their input as arguments and return one message
 * per problem, so an empty list means that nothing was found. The script scans see literal names
 * only and ignore the order in which scripts run; the variable and position checks share their
 * results through WrittenBy.
 */
#include "support/PlayThroughLint.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <pugixml.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace PlayThroughLint {

namespace {

const char* const UNLOCKED = "_unlocked";

// The size test comes first because s.size() - tail.size() would wrap round for a shorter s.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Merges the default variables with the writes of all scripts, whether or not a script can run or
// runs before the read.
std::set<std::string> WrittenBy(const std::map<std::string, std::string>& scripts, const std::string& default_var_xml) {
    std::set<std::string> written = DefaultVars(default_var_xml);
    for (const auto& [key, text] : scripts) {
        const VarUse use = ScanScript(text);
        written.insert(use.written.begin(), use.written.end());
    }
    return written;
}

}  // namespace

VarUse ScanScript(const std::string& text) {
    // getVar('name') / setVar("name", ...): the literal names only
    VarUse use;
    for (const char* fn : {"getVar", "setVar"}) {
        const std::string call = fn;
        for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
            // Whole names only: in mygetVar('x') the letter before the match rejects it.
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
            size_t p = at + call.size();
            while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
            if (p >= text.size() || text[p] != '(') continue;
            ++p;
            while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
            // A computed name such as getVar(key) cannot be resolved from the text and is skipped.
            if (p >= text.size() || (text[p] != '\'' && text[p] != '"')) continue;
            const char quote = text[p];
            // The name ends at the same kind of quote that opened it, so "it's" is read whole.
            const size_t end = text.find(quote, p + 1);
            if (end == std::string::npos) continue;
            (call == "getVar" ? use.read : use.written).insert(text.substr(p + 1, end - p - 1));
        }
    }
    return use;
}

// A variable's name is its element's name: an element a_unlocked under the root gives a_unlocked.
// XML that does not parse gives an empty set and no error, so callers then see no defaults.
std::set<std::string> DefaultVars(const std::string& xml) {
    std::set<std::string> names;
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return names;
    for (pugi::xml_node n : doc.document_element().children())
        if (n.type() == pugi::node_element) names.insert(n.name());
    return names;
}

// A write anywhere counts, even in the reading script itself or in one that runs later, so this
// finds names that are never set, not reads that come too early.
std::vector<std::string> UnwrittenReads(const std::map<std::string, std::string>& scripts,
                                        const std::string& default_var_xml) {
    const std::set<std::string> written = WrittenBy(scripts, default_var_xml);
    std::vector<std::string> out;
    for (const auto& [key, text] : scripts)
        for (const std::string& name : ScanScript(text).read)
            if (!written.count(name)) out.push_back(key + ": reads " + name + ", which nothing writes");
    return out;
}

// Walks the links breadth-first from the positions unlocked by a default variable. A neighbour is
// entered when its unlock variable is written anywhere: with a_unlocked as a default and a link
// from a to b, b is reached if some script sets b_unlocked. What the walk never enters is reported
// in file order.
std::vector<std::string> UnreachablePositions(const std::string& poslink_xml,
                                              const std::map<std::string, std::string>& scripts,
                                              const std::string& default_var_xml) {
    pugi::xml_document doc;
    if (!doc.load_string(poslink_xml.c_str())) return {"the position graph does not parse"};
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> links;
    for (pugi::xml_node pos : doc.document_element().children("pos")) {
        const std::string name = pos.attribute("name").value();
        order.push_back(name);
        for (pugi::xml_node link : pos.children("link")) {
            links[name].push_back(link.text().get());
            links[link.text().get()].push_back(name);  // a walk goes both ways along a link
        }
    }
    const std::set<std::string> at_start = DefaultVars(default_var_xml);
    const std::set<std::string> written = WrittenBy(scripts, default_var_xml);
    std::set<std::string> seen;
    std::deque<std::string> open;
    for (const auto& name : order)
        if (at_start.count(name + UNLOCKED)) {
            seen.insert(name);
            open.push_back(name);
        }
    while (!open.empty()) {
        const std::string at = open.front();
        open.pop_front();
        for (const auto& next : links[at])
            if (!seen.count(next) && written.count(next + UNLOCKED)) {
                // Marking a position when it is queued, not when it is taken out, keeps it from
                // being queued twice and lets cycles end.
                seen.insert(next);
                open.push_back(next);
            }
    }
    std::vector<std::string> out;
    if (seen.empty()) out.push_back("no position is unlocked at the start");
    for (const auto& name : order)
        if (!seen.count(name)) out.push_back(name + " cannot be reached");
    return out;
}

// Poses the model at the end of each clip and measures the nodes ending in _bt whose x or y that
// clip moves; clips that move none are skipped.
std::vector<std::string> ButtonsOffScreen(const std::string& model_path) {
    // The GUI camera keeps its width; the widest screen (19.5:9) shows the least height.
    constexpr float HALF_W = 0.15f * 1136.0f / 640.0f;
    // HALF_W is 0.26625 and HALF_H 0.26625 / 2.1667, about 0.1229.
    constexpr float HALF_H = 0.15f * (1136.0f / 640.0f) / (19.5f / 9.0f);
    std::vector<std::string> out;
    Engine::SceneObject* model = Engine::ModelTemplate::Instantiate(model_path);
    if (!model) return {model_path + ": no such model"};
    std::vector<Engine::Animation*> anims;
    model->GetComponentsInChildren(anims);
    for (Engine::Animation* anim : anims) {
        for (const auto& state : anim->States()) {
            const auto& clip = state->Clip();
            if (!clip) continue;
            std::set<std::string> moved;
            for (const auto& track : clip->tracks) {
                // Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is the
                // leaf.
                const std::string leaf = track.node.substr(track.node.rfind('/') + 1);
                const bool pos = track.property == Engine::ClipProperty::PositionX ||
                                 track.property == Engine::ClipProperty::PositionY;
                if (pos && EndsWith(leaf, "_bt")) moved.insert(track.node);
            }
            if (moved.empty()) continue;
            // Sample applies the pose to the transforms, so it has to come after SetTime and
            // before the bounds are read.
            anim->Play(state->Name());
            state->SetTime(clip->length);
            anim->Sample();
            for (const auto& node : moved) {
                Engine::Transform* t = anim->Object().transform().Find(node);
                if (!t) continue;
                std::vector<Engine::MeshRenderer*> renderers;
                t->Object().GetComponentsInChildren(renderers);
                for (auto* r : renderers) {
                    const Engine::Bounds b = r->WorldBounds();
                    const Engine::Vector3 lo = b.Min(), hi = b.Max();
                    // a button parked wholly outside is hidden on purpose; one that straddles an
                    // edge is shown but cannot be fully seen or reached
                    const bool outside = hi.x < -HALF_W || lo.x > HALF_W || hi.y < -HALF_H || lo.y > HALF_H;
                    // With HALF_W at 0.266, a button from x 0.25 to 0.30 is neither outside nor
                    // inside and is reported; 0.27 to 0.30 is outside and passes.
                    const bool inside = lo.x >= -HALF_W && hi.x <= HALF_W && lo.y >= -HALF_H && hi.y <= HALF_H;
                    if (!outside && !inside) {
                        out.push_back(model_path + " " + clip->name + ": " + node + " ends at (" +
                                      std::to_string(b.center.x) + ", " + std::to_string(b.center.y) + ")");
                        break;
                    }
                }
            }
        }
    }
    Engine::SceneObject::Destroy(model);
    return out;
}

// Two passes: the first checks the label list and collects its textures in listed, the second
// looks up the models' button textures there. The first must finish before the second starts.
std::vector<std::string> UnlabelledButtons(const std::string& labels_xml,
                                           const std::map<std::string, std::string>& gui_models,
                                           const std::map<std::string, std::string>& messages,
                                           const TextureExists& exists) {
    std::vector<std::string> out;
    pugi::xml_document labels;
    if (!labels.load_string(labels_xml.c_str())) return {"data/sys/gui_labels: not readable XML"};
    std::set<std::string> listed;
    for (pugi::xml_node entry : labels.document_element().children()) {
        if (entry.type() != pugi::node_element) continue;
        const std::string kind = entry.name(), tex = entry.attribute("tex").as_string();
        if (tex.empty()) {
            out.push_back("data/sys/gui_labels: a <" + kind + "> without tex");
            continue;
        }
        // Listed even if the entry turns out faulty below, so the same texture is not reported
        // again as unlisted.
        listed.insert(tex);
        if (!exists(tex)) out.push_back(tex + ": no such texture");
        if (kind == "words") {
            const std::string key = entry.attribute("msg").as_string();
            const auto msg = messages.find(key);
            if (msg == messages.end() || msg->second.empty())
                out.push_back(tex + ": its words come from the message \"" + key + "\", which does not exist");
            else if (msg->second != entry.attribute("text").as_string())
                out.push_back(tex + ": drawn with \"" + entry.attribute("text").as_string() + "\" but \"" + key +
                              "\" now says \"" + msg->second + "\" (run tools/make-button-words)");
        } else if (kind == "picture" || kind == "drawn") {
            if (std::string(entry.attribute("why").as_string()).empty())
                out.push_back(tex + ": a <" + kind + "> button needs its why");
        } else {
            out.push_back("data/sys/gui_labels: unknown entry <" + kind + ">");
        }
    }
    for (const auto& [path, text] : gui_models) {
        pugi::xml_document model;
        if (!model.load_string(text.c_str())) continue;  // the model's own tests report it
        std::vector<pugi::xml_node> meshes;  // in document order
        // A std::function, because the lambda calls itself by name. It does not look for meshes
        // inside a mesh or quad.
        const std::function<void(pugi::xml_node)> collect = [&](pugi::xml_node at) {
            for (pugi::xml_node child : at.children()) {
                const std::string tag = child.name();
                if (tag == "mesh" || tag == "quad") meshes.push_back(child);
                else if (child.type() == pugi::node_element) collect(child);
            }
        };
        collect(model.document_element());
        for (const pugi::xml_node mesh : meshes) {
            const std::string tex = mesh.attribute("tex").as_string();
            const std::string node = mesh.parent().attribute("name").as_string();
            if (tex.empty()) {
                // The name is that of the mesh's direct parent; an untextured mesh under a node
                // without the _bt ending is not reported.
                if (EndsWith(node, "_bt")) out.push_back(path + ": " + node + " is a bare plate: no picture, no words");
                continue;
            }
            // Looks at the last part of the path alone, and for _bt anywhere in it: a/ok_bt_on
            // counts as a button, a_bt/ok does not.
            const std::string leaf = tex.substr(tex.rfind('/') + 1);
            if (leaf.find("_bt") != std::string::npos && !listed.count(tex))
                out.push_back(path + ": the button " + tex + " is not in data/sys/gui_labels (words, picture or drawn)");
        }
    }
    return out;
}

// Groups other than achievement and leaderboard are passed over; an item's id doubles as its
// icon's file name.
std::vector<std::string> MissingIcons(const std::string& game_center_xml, const TextureExists& exists) {
    std::vector<std::string> out;
    pugi::xml_document doc;
    if (!doc.load_string(game_center_xml.c_str())) return {"data/sys/game_center: not readable XML"};
    for (pugi::xml_node group : doc.document_element().children()) {
        const std::string name = group.name();
        if (name != "achievement" && name != "leaderboard") continue;
        for (pugi::xml_node item : group.children()) {
            if (item.type() != pugi::node_element) continue;
            const std::string id = item.attribute("id").as_string();
            if (!exists("tex/game_center/" + id)) out.push_back(id + ": no icon tex/game_center/" + id);
        }
    }
    return out;
}

namespace {

// The first argument of each call `name(` in text when it is a quoted literal.
std::vector<std::string> LiteralFirstArgs(const std::string& text, const std::string& name) {
    std::vector<std::string> out;
    // No space may stand before the bracket here, unlike in ScanScript.
    for (size_t at = text.find(name + "("); at != std::string::npos; at = text.find(name + "(", at + 1)) {
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
        size_t p = at + name.size() + 1;
        while (p < text.size() && text[p] == ' ') ++p;
        if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) continue;
        const size_t end = text.find(text[p], p + 1);
        if (end != std::string::npos) out.push_back(text.substr(p + 1, end - p - 1));
    }
    return out;
}

// The body of `function name(...){...}` in a script text, or nothing.
std::optional<std::string> FunctionBody(const std::string& text, const std::string& name) {
    const size_t at = text.find("function " + name + "(");
    if (at == std::string::npos) return std::nullopt;
    const size_t open = text.find('{', at);
    if (open == std::string::npos) return std::nullopt;
    // Counts braces so that inner blocks stay in: for { a { b } } the result is the text from a to
    // the inner closing brace. Unbalanced text falls out of the loop and gives nothing.
    int depth = 0;
    for (size_t p = open; p < text.size(); ++p) {
        if (text[p] == '{') ++depth;
        if (text[p] == '}' && --depth == 0) return text.substr(open + 1, p - open - 1);
    }
    return std::nullopt;
}

}  // namespace

// First checks that each literal track name has a sound, under the call name BGMPlay in sources
// and bgmPlay in scripts. Then checks that each scene script starts music when entered.
std::vector<std::string> MusicProblems(const std::map<std::string, std::string>& sources,
                                       const std::map<std::string, std::string>& scripts,
                                       const std::set<std::string>& scene_scripts, const TextureExists& sound_exists) {
    std::vector<std::string> out;
    const auto check = [&](const std::string& file, const std::string& text, const std::string& call) {
        for (const auto& id : LiteralFirstArgs(text, call))
            if (!sound_exists("sound/" + id)) out.push_back(file + ": music " + id + " has no sound/" + id);
    };
    for (const auto& [file, text] : sources) check(file, text, "BGMPlay");
    for (const auto& [key, text] : scripts) check(key, text, "bgmPlay");
    for (const auto& key : scene_scripts) {
        const auto script = scripts.find(key);
        if (script == scripts.end()) {
            out.push_back(key + ": no such script");
            continue;
        }
        // A script with a showShop call anywhere in it need not start music.
        if (script->second.find("showShop(") != std::string::npos) continue;
        const auto enter = FunctionBody(script->second, "enter");
        // A call with a computed track does not count, as no literal is found.
        if (!enter || LiteralFirstArgs(*enter, "bgmPlay").empty()) out.push_back(key + ": enter starts no music");
    }
    return out;
}

}  // namespace PlayThroughLint

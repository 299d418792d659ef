/*
 * Builds a stage from its record by instantiating the model and reading the marker groups inside
 * it, then tracks which event area the player stands in. Markers and the optional enemy file
 * append to the shared lists GameVar::StageChrPos and GameVar::StageEvents, which are not cleared
 * here first. The constructor loads in a fixed order, so waves from the model come before those
 * from the file. Update then steps the script host and calls the current script on area changes.
 * The current area's id links Update, RemoveCurrentEvent and GetCurrentEventPos.
 */
#include "stage/StageController.h"

#include <algorithm>
#include <map>

#include <pugixml.hpp>

#include "engine/anim/ModelTemplate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/XDepth.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "script/host/ScriptEvent.h"
#include "script/Scripter.h"
#include "stage/Parallax.h"
#include "stage/TrapObject.h"
#include "stage/fighters/Player.h"

namespace Core::Stage {

namespace {

using Engine::SceneObject;
using Engine::Transform;

// Marker names carry a key and a suffix after an underscore.
std::string BeforeFirst(const std::string& name, const char* group) {
    const auto at = name.find('_');
    if (at == std::string::npos) throw GameException("stage model " + std::string(group) + ": marker without _: " + name);
    return name.substr(0, at);
}

// Cuts at the last underscore, so the key may contain underscores itself: "tree_big_02" gives
// "tree_big", where BeforeFirst would give "tree".
std::string BeforeLast(const std::string& name, const char* group) {
    const auto at = name.rfind('_');
    if (at == std::string::npos) throw GameException("stage model " + std::string(group) + ": marker without _: " + name);
    return name.substr(0, at);
}

// Returns a copy of the child list, so callers can detach children or add new ones while looping
// over it.
std::vector<SceneObject*> ChildObjects(const Transform& t) {
    std::vector<SceneObject*> out;
    for (auto* c : t.Children())
        if (!c->Object().IsDestroyed()) out.push_back(&c->Object());
    return out;
}

void AddParallax(SceneObject& obj) {
    if (XDepth::CheckParallax(obj.transform().Position()) && !obj.GetComponent<Parallax>())
        obj.AddComponent<Parallax>();
}

void DisableRenderers(SceneObject& obj) {
    std::vector<Engine::MeshRenderer*> renderers;
    obj.GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->SetEnabled(false);
}

}  // namespace

// The model must be loaded before its renderers are gathered, and they must be gathered before
// SetColor, which tints only what is in _Renderers. SetColor is virtual, but called from here it
// runs this class's version, not a subclass's.
StageController::StageController(SceneObject* root, const StageStatus& stage_status)
    : _Root(root), _Status(stage_status) {
    _CurrentEventId = -1;
    SceneObject* model = _LoadModel(root, _Status);
    _Model = model;
    if (model) {
        std::vector<Engine::MeshRenderer*> renderers;
        model->GetComponentsInChildren(renderers);
        for (auto* r : renderers) {
            // Only the immediate parent's name is tested, so a renderer deeper below an "events"
            // object still takes the tint.
            const Transform* parent = r->Object().transform().Parent();
            if (parent && parent->Object().Name() == "events") continue;
            _Renderers.emplace_back(r);
        }
    }
    if (_Status.ScriptKey) _ScriptEvent = Core::ScriptEvent::ForStage(*_Status.ScriptKey);
    SetColor(Engine::Color(1, 1, 1, 1));
    if (_Status.EnemyKey) _SetEnemy(*_Status.EnemyKey);
}

StageController::StageController() = default;
StageController::~StageController() = default;

// Without a model key there is no model, and the constructor goes on with an empty renderer list.
// Direct children with the four group names are consumed as markers; the others stay as scenery.
SceneObject* StageController::_LoadModel(SceneObject* root, const StageStatus& record) {
    if (!record.ModelKey) return nullptr;
    const std::string path = MODEL_PATH + *record.ModelKey;
    SceneObject* model = Engine::ModelTemplate::Instantiate(path, root ? &root->transform() : nullptr);
    if (!model) throw GameException("stage model " + path + ": missing");

    std::vector<SceneObject*> children = ChildObjects(model->transform());
    for (auto it = children.begin(); it != children.end();) {
        SceneObject& child = **it;
        const std::string& name = child.Name();
        if (name == "traps")
            _Trap(child);
        else if (name == "animations")
            _Animations(child, *model);
        else if (name == "chrs")
            _Chrs(child);
        else if (name == "events")
            _Events(child);
        else {
            ++it;
            continue;
        }
        // Out of the model at once, so its markers take no stage colour; freed at frame end.
        child.transform().SetParent(nullptr);
        SceneObject::Destroy(&child);
        // erase already returns the next child, so this path must not advance the iterator as the
        // scenery path does.
        it = children.erase(it);
    }
    // Only scenery is left in the list by now. Parts added by _Animations are not in this earlier
    // copy, which is why that method calls AddParallax itself.
    for (auto* child : children) AddParallax(*child);
    return model;
}

void StageController::_Trap(SceneObject& group) {
    for (auto* t : ChildObjects(group.transform())) {
        const std::string key = BeforeFirst(t->Name(), "traps");
        const Engine::Vector3 p = t->transform().Position();
        // The model is laid out in x and y, and its y becomes depth on the ground: a marker at (3,
        // 2, 5) puts the trap at (3, 0, 2).
        TrapObject::Create(DataManager::GetTrapObjectStatus(key), {p.x, 0, p.y});
    }
}

void StageController::_Animations(SceneObject& group, SceneObject& model) {
    for (auto* a : ChildObjects(group.transform())) {
        const std::string part = PARTS_PATH + BeforeLast(a->Name(), "animations");
        const Transform& at = a->transform();
        // The part hangs under the model, not under its marker group, because _LoadModel destroys
        // the group. It also lets the constructor find the part's renderers for tinting.
        SceneObject* obj = Engine::ModelTemplate::Instantiate(part, &model.transform());
        if (!obj) throw GameException("stage part " + part + ": missing");
        obj->transform().SetPosition(at.Position());
        obj->transform().SetRotation(at.Rotation());
        obj->transform().SetLocalScale(at.LossyScale());
        AddParallax(*obj);
    }
}

void StageController::_Chrs(SceneObject& group) {
    // Text order decides the wave order, so a group named "10" comes before one named "2"; equal
    // digit counts keep numbers in sequence.
    std::map<std::string, std::vector<StageChrStatus>> waves;  // by name, as text
    for (auto* g : ChildObjects(group.transform())) {
        std::vector<StageChrStatus> wave;
        for (auto* c : ChildObjects(g->transform())) {
            const std::string name = BeforeLast(c->Name(), "chrs");
            StageChrStatus chr;
            // Three underscores split a birth effect from the key: "smoke___wolf_01" is first cut
            // to "smoke___wolf", then gives effect "smoke" and key "wolf". With nothing before the
            // separator, the whole name is the key.
            const auto sep = name.find("___");
            if (sep != std::string::npos && sep > 0) {
                chr.BornEff = name.substr(0, sep);
                chr.Key = name.substr(sep + 3);
            } else {
                chr.Key = name;
            }
            const Engine::Vector3 p = c->transform().Position();
            chr.Pos = {p.x, 0, p.y};
            wave.push_back(std::move(chr));
        }
        // Duplicates throw before any wave of this model reaches GameVar::StageChrPos.
        if (!waves.emplace(g->Name(), std::move(wave)).second)
            throw GameException("stage model chrs: two waves named " + g->Name());
    }
    for (auto& [name, wave] : waves) GameVar::StageChrPos.push_back(std::move(wave));
}

void StageController::_Events(SceneObject& group) {
    int i = 0;
    for (auto* e : ChildObjects(group.transform())) {
        const std::string& name = e->Name();
        const auto at = name.find('_');
        auto* renderer = e->GetComponent<Engine::MeshRenderer>();
        if (!renderer) throw GameException("stage model events: marker without renderer: " + name);
        const Engine::Vector3 s = renderer->WorldBounds().Size();
        const Engine::Vector3 p = e->transform().Position();
        StageEventStatus ev;
        // Unlike the other groups, an event marker may lack an underscore; its whole name is then
        // the script key.
        ev.Key = at == std::string::npos ? name : name.substr(0, at);
        // The rectangle starts at its low corner, half a size from the marker: x 10 with width 4
        // covers 8 to 12. Its y axis is ground z.
        ev.Rect = Engine::Rect(p.x - s.x / 2, p.y - s.y / 2, s.x, s.y);
        ev.IsRemove = false;
        // Ids count up from 0, so the -1 in _CurrentEventId matches no area.
        ev.Id = i++;
        GameVar::StageEvents.push_back(std::move(ev));
    }
}

void StageController::_SetEnemy(const std::string& key) {
    const std::string path = ENEMY_PATH + key;
    Engine::Log::Info("_SetEnemy(" + path + ")");
    auto doc = Engine::Resources::LoadXml(path);
    if (!doc) return;
    DataParse::FileScope file(path);
    // Without a stage index, 0 is used, which leaves out waves with a higher index.
    const int stageIndex = DataManager::StageIndex ? DataManager::StageIndex->Get() : 0;
    std::vector<std::vector<StageChrStatus>> taken;
    const pugi::xml_node root = doc->document_element();
    for (pugi::xml_node wave = root.first_child(); wave; wave = wave.next_sibling()) {
        if (wave.type() != pugi::node_element) continue;
        if (pugi::xml_attribute index = wave.attribute("index")) {
            const int i = DataParse::ToInt(wave, index.value());
            Engine::Log::Warning(std::to_string(i) + " > " + std::to_string(stageIndex));
            // The index is the lowest stage index at which a wave appears: at 2, waves marked 0 to
            // 2 are taken and 3 is skipped. A wave without the attribute is taken at every index.
            if (i > stageIndex) continue;
        }
        std::vector<StageChrStatus> chrs;
        for (pugi::xml_node e = wave.first_child(); e; e = e.next_sibling()) {
            if (e.type() != pugi::node_element) continue;
            auto need = [&](const char* name) {
                pugi::xml_attribute a = e.attribute(name);
                if (!a) DataParse::Fail(e, std::string("missing attribute ") + name);
                return a;
            };
            StageChrStatus chr;
            chr.Key = need("key").value();
            const float x = DataParse::ToFloat(e, need("x").value());
            const float z = DataParse::ToFloat(e, need("z").value());
            pugi::xml_attribute y = e.attribute("y");
            // Coordinates here are already ground x and z, with y as optional height, so nothing
            // is swapped as it is for model markers.
            chr.Pos = {x, y ? DataParse::ToFloat(e, y.value()) : 0.0f, z};
            pugi::xml_attribute eff = e.attribute("born_eff");
            // The default applies only when the attribute is absent; one that is present but empty
            // stays empty.
            chr.BornEff = eff ? std::string(eff.value()) : std::string("bomb");
            chrs.push_back(std::move(chr));
        }
        taken.push_back(std::move(chrs));
    }
    // Only a file read whole adds its waves.
    for (auto& w : taken) GameVar::StageChrPos.push_back(std::move(w));
}

void StageController::Update() {
    // Runs before the player check, so the script advances even with no player, and on unscaled
    // time.
    if (_ScriptEvent) _ScriptEvent->Update(Engine::Time::UnscaledDeltaTime());

    auto player = GameVar::Player;
    if (!player) return;
    const Engine::Vector3 pos = player->GetPosition();
    const Engine::Vector2 ground{pos.x, pos.z};
    auto& events = GameVar::StageEvents;
    // Where areas overlap, the first in list order wins.
    auto found = std::find_if(events.begin(), events.end(), [&](const StageEventStatus& e) { return e.Rect.Contains(ground); });
    if (found != events.end()) {
        if (found->Id == _CurrentEventId) return;
        // Id and key are copied because the script call may change the list and leave the iterator
        // dangling.
        const int id = found->Id;
        const std::string key = found->Key;
        // Set before the call so that RemoveCurrentEvent and GetCurrentEventPos, when used by the
        // script, find the area just entered.
        _CurrentEventId = id;
        _CurrentEvent = key;
        Engine::Log::Info(key + " in");
        if (auto* script = Core::ScriptEvent::CurrentScript()) {
            const Lib::Script::Object args[] = {Lib::Script::Object(true)};
            script->Exec(key, args);
        }
        // The call may have changed the list: look the area up again by its id.
        auto again = std::find_if(events.begin(), events.end(), [&](const StageEventStatus& e) { return e.Id == id; });
        if (again != events.end() && again->IsRemove) {
            events.erase(again);
            _CurrentEvent.reset();
            _CurrentEventId = -1;
        }
    } else if (_CurrentEvent) {
        // Reached only when the player stands in no area. The current event is cleared after the
        // call, so the script can still query it.
        const std::string key = *_CurrentEvent;
        Engine::Log::Info(key + " out");
        if (auto* script = Core::ScriptEvent::CurrentScript()) {
            const Lib::Script::Object args[] = {Lib::Script::Object(false)};
            script->Exec(key, args);
        }
        _CurrentEvent.reset();
        _CurrentEventId = -1;
    }
}

void StageController::SetColor(Engine::Color color) {
    Color = color;
    // The references yield null for renderers that are gone, so those are passed over.
    for (auto& r : _Renderers)
        if (auto* renderer = r.Get()) renderer->GetMaterial().SetColor(color);
}

void StageController::Hide() {
    if (auto* root = _Root.Get()) DisableRenderers(*root);
    for (auto* obj : SceneObject::FindAllWithTag("StageObjSc")) DisableRenderers(*obj);
}

void StageController::RemoveCurrentEvent() {
    for (auto& e : GameVar::StageEvents)
        if (e.Id == _CurrentEventId) {
            // Only marks the area; Update erases it once the script call has returned.
            e.IsRemove = true;
            return;
        }
}

Engine::Vector2 StageController::GetCurrentEventPos() {
    for (const auto& e : GameVar::StageEvents)
        if (e.Id == _CurrentEventId) return e.Rect.Center();
    Engine::Log::Error("GetCurrentEventPos current event faild!");
    return {0, 0};
}

// Releases the script host and drops the references, but destroys no scene objects and leaves the
// waves and areas in GameVar. Update then skips the script host, and Hide no longer reaches the
// root.
void StageController::Dispose() {
    _Renderers.clear();
    if (_ScriptEvent) {
        _ScriptEvent->Dispose();
        _ScriptEvent.reset();
    }
    _Root.Reset();
    _Model.Reset();
}

}  // namespace Core::Stage

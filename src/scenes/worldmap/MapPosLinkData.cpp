#include "scenes/worldmap/MapPosLinkData.h"

#include <algorithm>

#include "engine/anim/ModelTemplate.h"
#include "engine/content/Resources.h"
#include "engine/core/SceneObject.h"
#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "scenes/LoaderSeams.h"
#include "scenes/worldmap/MapStageData.h"

namespace Core::Map {

namespace {

constexpr const char* MODEL_PATH = "model/map/";

bool HasVar(const std::string& name) { return DataManager::Vars && DataManager::Vars->ContainsKey(name); }

Engine::SceneObject* Place(const std::string& path, Engine::SceneObject* parent, Engine::Vector3 pos) {
    Engine::SceneObject* obj = Engine::ModelTemplate::Instantiate(path, parent ? &parent->transform() : nullptr);
    if (!obj) throw GameException(path + ": resource not found");
    obj->transform().SetLocalPosition(pos);
    return obj;
}

bool IsElement(pugi::xml_node node) { return node.type() == pugi::node_element; }

}  // namespace

MapPosLinkData::MapPosLinkData(const std::string& key, Engine::SceneObject* map_root) : _Key(key), _NodeComparer(NodeComparer{}) {
    const std::string path = "data/map/" + key;
    DataParse::FileScope file(path);
    auto doc = Engine::Resources::LoadXml(path);
    if (!doc) throw GameException(path + ": resource not found");
    pugi::xml_node root = doc->document_element();

    for (pugi::xml_node el : root.children()) {
        if (!IsElement(el)) continue;
        const std::string name = DataParse::AttrText(el, "name");
        const Engine::Vector3 pos{DataParse::AttrFloat(el, "x"), DataParse::AttrFloat(el, "y"),
                                  DataParse::AttrFloat(el, "z")};
        const bool cleared = HasVar(name + "_cleared");
        const bool unlocked = HasVar(name + "_unlocked");
        const bool bonus = HasVar("bonus_" + name);
        Engine::SceneObject* model = Place(std::string(MODEL_PATH) + (cleared ? "point" : "point2"), map_root, pos);
        if (!unlocked) Place(std::string(MODEL_PATH) + "lock", map_root, pos);
        if (bonus) Place(std::string(MODEL_PATH) + "parts/check_ico", map_root, pos);
        auto data = std::make_unique<MapStageData>(name, pos, model, cleared, unlocked, bonus);
        data->PlayModel("up");
        // a repeated name keeps the first position for lookups, as the file's later links expect
        _PosDB.emplace(name, data.get());
        _PosList.push_back(std::move(data));
    }

    for (pugi::xml_node el : root.children()) {
        if (!IsElement(el)) continue;
        MapStageData* self = _PosDB.at(DataParse::AttrText(el, "name"));
        for (pugi::xml_node link : el.children()) {
            if (!IsElement(link)) continue;
            const std::string other = DataParse::InnerText(link);
            auto it = _PosDB.find(other);
            if (it == _PosDB.end()) DataParse::Fail(link, "unknown position " + other);
            self->Links.push_back(it->second);
            it->second->Links.push_back(self);
        }
    }
}

MapPosLinkData::~MapPosLinkData() { Dispose(); }

void MapPosLinkData::InstallLoaderStep() {
    Scenes::LoaderSeams::BuildMapPosLinkData = [](const std::string& key, Engine::SceneObject* root) {
        MapPosLinkData(key, root).Dispose();
    };
}

MapStageData& MapPosLinkData::Get(const std::string& name) const {
    auto it = _PosDB.find(name);
    if (it == _PosDB.end()) throw GameException("data/map/" + _Key + ": unknown position " + name);
    return *it->second;
}

MapStageData* MapPosLinkData::HitTest(Engine::Vector2 pos) const {
    for (const auto& data : _PosList)
        if (data->IsUnLocked() && data->Rect.Contains(pos)) return data.get();
    return nullptr;
}

std::optional<MapPosLinkData::MoveList> MapPosLinkData::GetMoveList(const std::string& from, const std::string& to) {
    if (from == to) return MoveList{};
    for (const auto& data : _PosList) {
        data->A_Count = MapStageData::A_Max_Count;
        data->A_Back = nullptr;
    }
    MapStageData* start = &Get(from);
    MapStageData* goal = &Get(to);
    std::vector<MapStageData*> open{start};
    const NodeComparer comparer;
    while (!open.empty()) {
        std::sort(open.begin(), open.end(), comparer);
        MapStageData* taken = open.back();
        open.pop_back();
        if (!taken->IsUnLocked()) continue;
        for (MapStageData* link : taken->Links) {
            if (link == goal) {
                goal->A_Back = taken;
                MoveList path;
                for (MapStageData* p = goal; p && p != start; p = p->A_Back) path.push_back(p);
                std::reverse(path.begin(), path.end());
                return path;
            }
            if (link == start) continue;
            if (link->A_Count == MapStageData::A_Max_Count) {
                link->A_Count = taken->A_Count + 1;
                link->A_Back = taken;
                open.push_back(link);
            } else if (link->A_Count > taken->A_Count + 1) {
                link->A_Count = taken->A_Count + 1;
                link->A_Back = taken;
            }
        }
    }
    return std::nullopt;
}

void MapPosLinkData::Add(std::unique_ptr<MapStageData> data) { _PosList.push_back(std::move(data)); }

void MapPosLinkData::Dispose() {
    _PosDB.clear();
    for (auto& data : _PosList) data->Dispose();
    _PosList.clear();
    _NodeComparer.reset();
}

}  // namespace Core::Map

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "scenes/worldmap/MapStageData.h"

namespace Engine {
class SceneObject;
}

namespace Core::Map {

// The world map's position graph ("data/map/" + key) with a marker model per position.
class MapPosLinkData {
public:
    using MoveList = std::vector<MapStageData*>;

    // Reads the graph and builds the position models under map_root. A missing file, a bad
    // number or a neighbour that is no position of the file throws GameException.
    MapPosLinkData(const std::string& key, Engine::SceneObject* map_root);
    ~MapPosLinkData();

    // Serves the loader's warm-up step "#MapPosLinkData": a graph built under the loader and
    // dropped at once; its models go with the loader.
    static void InstallLoaderStep();
    MapPosLinkData(const MapPosLinkData&) = delete;
    MapPosLinkData& operator=(const MapPosLinkData&) = delete;

    // Throws GameException for a name the graph does not hold.
    MapStageData& Get(const std::string& name) const;
    // The first unlocked position in file order whose square holds pos; null when none.
    MapStageData* HitTest(Engine::Vector2 pos) const;
    // The path without the start, ending with the goal (which may be locked): empty when from
    // equals to, nullopt when the goal cannot be reached over unlocked positions. Unknown names
    // throw GameException.
    std::optional<MoveList> GetMoveList(const std::string& from, const std::string& to);
    // Appends to the list only (not to the lookup by name).
    void Add(std::unique_ptr<MapStageData> data);
    void Dispose();

    const std::string& Key() const { return _Key; }
    const std::vector<std::unique_ptr<MapStageData>>& PosList() const { return _PosList; }

private:
    std::string _Key;
    std::vector<std::unique_ptr<MapStageData>> _PosList;  // file order
    std::unordered_map<std::string, MapStageData*> _PosDB;
    std::optional<NodeComparer> _NodeComparer;
};

}  // namespace Core::Map

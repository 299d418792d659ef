#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Core::Map {

// One position of the world map.
class MapStageData {
public:
    static constexpr int A_Max_Count = 2000;  // not yet reached by the path search

    MapStageData(std::string key, Engine::Vector3 pos, Engine::SceneObject* model, bool is_cleared,
                 bool is_unlocked, bool is_bonus);

    std::string StageKey;
    Engine::Rect Rect;  // hit square, map coordinates
    Engine::Ref<Engine::SceneObject> Model;
    Engine::Vector3 Pos;
    std::vector<MapStageData*> Links;  // both directions; a pair linked twice appears twice

    int A_Count = A_Max_Count;
    MapStageData* A_Back = nullptr;

    bool IsCleared() const { return _IsCleared; }
    bool IsUnLocked() const { return _IsUnLocked; }
    bool IsBonus() const { return _IsBonus; }

    // Plays a clip of the marker model ("up", "over"); nothing when the model has none.
    void PlayModel(const std::string& clip) const;

    void Dispose();

private:
    bool _IsCleared;
    bool _IsUnLocked;
    bool _IsBonus;
};

// Sorting with it puts the smallest A_Count last.
struct NodeComparer {
    static int Compare(const MapStageData& a, const MapStageData& b) { return b.A_Count - a.A_Count; }
    bool operator()(const MapStageData* a, const MapStageData* b) const { return Compare(*a, *b) < 0; }
};

}  // namespace Core::Map

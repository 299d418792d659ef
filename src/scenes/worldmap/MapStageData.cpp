#include "scenes/worldmap/MapStageData.h"

#include "engine/anim/Animation.h"

namespace Core::Map {

MapStageData::MapStageData(std::string key, Engine::Vector3 pos, Engine::SceneObject* model, bool is_cleared,
                           bool is_unlocked, bool is_bonus)
    : StageKey(std::move(key)),
      Rect(pos.x - 0.05f, pos.y - 0.05f, 0.1f, 0.1f),
      Model(model),
      Pos(pos),
      _IsCleared(is_cleared),
      _IsUnLocked(is_unlocked),
      _IsBonus(is_bonus) {}

void MapStageData::PlayModel(const std::string& clip) const {
    Engine::SceneObject* model = Model.Get();
    if (!model) return;
    if (auto* anim = model->GetComponentInChildren<Engine::Animation>(); anim && anim->HasClip(clip)) anim->Play(clip);
}

void MapStageData::Dispose() {
    StageKey.clear();
    Model = nullptr;
    A_Back = nullptr;
    Links.clear();
}

}  // namespace Core::Map

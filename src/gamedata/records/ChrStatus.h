#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "gamedata/records/ChrEventStatus.h"
#include "gamedata/records/DropItemStatus.h"
#include "gamedata/records/EquipItem.h"
#include "gamedata/records/SkillStatus.h"

namespace Chraracter {

enum class ChrType : int { Chr = 0, MapObj = 1 };

// The stats record of one fighter.
class ChrStatus {
public:
    static constexpr int GROUP_EMPTY = -1;
    static constexpr int GROUP_ENEMY = 0;
    static constexpr int GROUP_PLAYER = 1;

    explicit ChrStatus(std::string key);

    std::string Key;
    std::optional<std::string> Name;
    ChrType Type = ChrType::Chr;
    int Group = GROUP_ENEMY;
    int HP = 0;
    int HPMax = 0;
    float MP = 0;
    int MPMax = 0;
    int Atk = 0;
    int Def = 0;
    int BaseHP = 0;
    int BaseMP = 0;
    int BaseAtk = 0;
    int BaseDef = 0;
    int Exp = 0;
    int NextExp = 0;
    float Speed = 0;
    float AnimSpeed = 0;
    float Scale = 0;
    float ColWeight = 1;
    float DamageSkillRate = 0;
    float DedSkillRate = 0;
    bool IsCollision = true;
    bool IsShadow = true;
    bool IsDamageNoWait = false;
    bool IsAIFollow = true;
    std::optional<std::string> ModelPath;
    std::optional<std::string> MotPath;
    std::optional<std::string> AIKey;
    std::optional<std::string> DedEff = "ded_p";
    std::optional<std::string> DedEffSound = "don20";
    Engine::Rect Rect;
    SkillStatus Skill;
    ChrEventStatus Events;
    std::vector<std::shared_ptr<const Item::EquipItem>> Equips;
    // The drop table is shared by every copy of a record.
    std::shared_ptr<std::vector<Item::DropItemStatus>> DropItems;
    int DropItemCountMin = 0;
    int DropItemCountMax = 0;
    int EnemyDummyLevel = 0;

    // A copy under the same key. Every copy owns its equipment list (the items themselves
    // are shared), so equipping one fighter never reaches the cached record.
    std::shared_ptr<ChrStatus> Clone(bool is_deep) const;
    void Dispose(bool is_deep);
    bool Equip(const std::shared_ptr<const Item::EquipItem>& item);
    void Unequip(int type);
    std::shared_ptr<const Item::EquipItem> GetEquipedItem(int type) const;
    void SetRect(const Engine::Rect& rect) { Rect = rect; }
};

}  // namespace Chraracter

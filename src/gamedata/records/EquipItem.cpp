/*
 * Turns a worn equipment list into stats and visible models. GetType maps a type word to its
 * number, Attach recomputes a status from its base values plus the items, and AttachModel rebuilds
 * the scene objects on the fighter's bones. Both Attach methods read the same Equips list but
 * neither calls the other, so a change of equipment needs both to show in numbers and in looks.
 */
#include "gamedata/records/EquipItem.h"

#include "engine/anim/ModelTemplate.h"
#include "engine/core/SceneObject.h"
#include "framework/GameException.h"
#include "gamedata/DataParse.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"

namespace Chraracter::Item {

int EquipItem::GetType(std::string_view type) {
    // The position is the result, so the order must match the TYPE_ constants: "armor" gives 2,
    // "throw" gives 5. Matching is exact, including case.
    static constexpr std::string_view kWords[] = {"weapon", "helmet", "armor", "arm", "foot", "throw"};
    for (int i = 0; i < 6; ++i) {
        if (type == kWords[i]) return i;
    }
    throw Core::GameException("EquipItem.GetType " + std::string(type) + " unknown.");
}

void EquipItem::Attach(ChrStatus& status) {
    status.HPMax = status.BaseHP;
    status.MPMax = status.BaseMP;
    status.Atk = status.BaseAtk;
    status.Def = status.BaseDef;
    // Sums saturate: a stored status may sit at the int limit.
    auto add = [](int& value, int bonus) { value = Core::DataParse::SaturateToInt(static_cast<long long>(value) + bonus); };
    for (const auto& item : status.Equips) {
        add(status.HPMax, item->HP);
        add(status.MPMax, item->MP);
        add(status.Atk, item->Atk);
        add(status.HP, item->HP);  // putting an item on heals by its bonus
    }
    // Clamped only after the loop, when the maximum is complete. With BaseHP 100, HP 90 and one
    // item of HP 30, HPMax becomes 130 and HP 120; starting from HP 100 without items and BaseHP
    // 80, HP drops to 80.
    if (status.HP > status.HPMax) status.HP = status.HPMax;
    if (status.MP > static_cast<float>(status.MPMax)) status.MP = static_cast<float>(status.MPMax);
}

void EquipItem::AttachModel(Chr& chr) {
    while (!chr.EquipModels.empty()) {
        // The object may already be gone, so Get can give null; the entry is erased either way,
        // which lets the loop end.
        if (auto* obj = chr.EquipModels.front().Get()) Engine::SceneObject::Destroy(obj);
        chr.EquipModels.erase(chr.EquipModels.begin());
    }
    auto* model = chr.GetModel();
    // Old models are already removed here, so a fighter without a model or status ends up with
    // none.
    if (!model || !chr.Status) return;
    for (const auto& item : chr.Status->Equips) {
        if (!item->ModelPath) continue;
        const auto& paths = *item->ModelPath;
        if (!item->AttachBone || !item->ModelScale || item->AttachBone->size() != paths.size() ||
            item->ModelScale->size() != paths.size())
            throw Core::GameException("EquipItem " + item->Key + ": model lists differ in length");
        for (size_t i = 0; i < paths.size(); ++i) {
            // The bone is looked up before the model is created, so a missing bone throws without
            // leaving an unparented object behind.
            auto* bone = model->transform().FindDeep((*item->AttachBone)[i]);
            if (!bone) throw Core::GameException("EquipItem " + item->Key + ": no bone " + (*item->AttachBone)[i]);
            auto* obj = Engine::ModelTemplate::Instantiate("model/equip/" + paths[i], nullptr);
            if (!obj) throw Core::GameException("EquipItem " + item->Key + ": missing model model/equip/" + paths[i]);
            obj->SetName(paths[i]);
            const float s = (*item->ModelScale)[i];
            obj->transform().SetParent(bone, false);
            obj->transform().SetLocalScale({s, s, s});
            obj->transform().SetLocalPosition({});
            obj->transform().SetLocalRotation({});
            // Recorded at once, so if a later item throws, the next call still finds and destroys
            // this model.
            chr.EquipModels.emplace_back(obj);
        }
    }
}

}  // namespace Chraracter::Item

#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Core {
class EquipListView;
class GUIInputController;
}  // namespace Core
namespace Chraracter::Item {
class EquipItem;
}
namespace X2D::XGUI {
class XGUIObj;
}

// The in-stage shop over the running stage: the paged equipment list with prices, the consumables,
// the player's gold, level and stocks, and a preview of the fighter trying on the selection.
// While open it runs the scene's timer and its own input in place of the stage component.
class ShopBehaviour : public Engine::Component {
public:
    enum class ItemType { Item = 0, Equip = 1 };

    static const Engine::Color BtColor_Unequip;
    static const Engine::Color BtColor_Equip;
    static const Engine::Color BtColor_Buy;
    // The world-map position left to enter the shop stage; the script host reads and resets it.
    static std::optional<std::string> FromStageKey;
    // The scene object that "createShop" makes.
    static constexpr const char* SHOP_OBJECT_NAME = "shopBehaviour";

    void Init(const std::string& shopKey);
    void Show();
    ShopBehaviour();
    ~ShopBehaviour() override;
    void Update() override;
    void OnDestroy() override;

    // The three comparison texts "equip_selected_status1" to "3" against the worn item of the type.
    static void RefreshEquipDiffStatus(const Chraracter::Item::EquipItem* item);

    // Seams to the stage scene: switches its frame component on "Game" on and off; the key of
    // the player's current fifth special skill (its throwing skill).
    static std::function<void(bool)> _SetStageEnabled;
    static std::function<std::optional<std::string>()> _CurrentSpecial5;
    static void _ResetStatics();
    // The script host's "createShop", "showShop" and "dequeu_from_stage_key"; start-up.
    static void InstallServices();

    // For tests and the owner screens.
    Core::EquipListView* ListView() const { return _EquipListView.get(); }
    Engine::SceneObject* PlayerModel() const { return _PlayerModel.Get(); }
    const std::vector<Engine::Ref<Engine::SceneObject>>& LoadModel() const { return _LoadModel; }
    const std::string& SelectedItemKey() const { return _SelectedItemKey; }
    ItemType SelectedType() const { return _SelectedType; }
    void _Input_HitGUI(const std::string& key);

private:
    void _BuildGUI();
    void _ShowFirstContents();
    void _ShowPlayerModel();
    void _SetShopItem(int page);
    void _SetShopType(const std::string& type);
    void _SetGUIParent(const std::vector<std::shared_ptr<X2D::XGUI::XGUIObj>>& list);
    void _SelectEquip(const std::string& key);
    void _SelectItem(const std::string& key);
    void _Buy();
    void _BuyConfirmed();
    void _Equip(const std::shared_ptr<const Chraracter::Item::EquipItem>& item);
    void _RemoveSelect();
    void _DestroyLoadModel();
    void _End();
    void _SetButton(const std::string& label, Engine::Color tint);
    void _SetThrowIcon(const std::string& key);
    int _ItemIndex() const;

    ItemType _SelectedType = ItemType::Item;
    std::unique_ptr<Core::GUIInputController> _Input;
    std::vector<Engine::Ref<Engine::SceneObject>> _LoadModel;
    Engine::Ref<Engine::SceneObject> _PlayerModel;
    std::string _SelectedItemKey;
    Engine::Ref<Engine::SceneObject> _GUIParent;
    std::unique_ptr<Core::EquipListView> _EquipListView;
    // Every key this screen registered itself, removed again at teardown.
    std::vector<std::string> _Keys;
};

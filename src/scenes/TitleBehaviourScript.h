/*
 * Declares the title menu's component and the state its methods share. The loader calls Init,
 * after which _CurrentSession records the page shown, _IsExistSaveData the slots that can be read,
 * and the _CamColor fields a background fade that Update carries on. The slot arrays are indexed
 * from 0, while _SlotTapped takes the number from 1 that stands in the button's name.
 */
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "gamedata/notice/INotificationSender.h"
#include "scenes/ILoadBase.h"

namespace Core {
class GUIInputController;
}

// The title menu: new game (difficulty, then a slot, asking before an occupied one is
// overwritten) or continue (a saved slot). Ends by switching to character select or the map.
class TitleBehaviourScript : public Engine::Component,
                             public Scenes::ILoadBase,
                             public Core::Notification::INotificationSender {
public:
    static constexpr const char* SCENE_NAME = "title";
    // The page on show: the start page, the level choice of a new game, its slot page, or the slot
    // page of continue.
    enum class SessionType { Start = 0, LvSelect = 1, NewSlot = 2, ContinueSlot = 3 };
    static constexpr int SLOT_COUNT = 3;

    TitleBehaviourScript();
    ~TitleBehaviourScript() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    void Init() override;
    void OnLoaded() override;
    void NotificationComplete() override;

    // The key handler of the menu input.
    void _Input_HitGUI(const std::string& key);

    SessionType CurrentSession() const { return _CurrentSession; }
    // at() throws std::out_of_range for a slot outside 0 to 2.
    bool IsExistSaveData(int slot) const { return _IsExistSaveData.at(static_cast<size_t>(slot)); }
    // What the slot's level text shows ("LV7", "----").
    const std::string& SlotText(int slot) const { return _SlotText.at(static_cast<size_t>(slot)); }
    Engine::SceneObject* TitleUI() const { return _TitleUI.Get(); }

    std::unique_ptr<Core::GUIInputController> _Input;
    SessionType _CurrentSession = SessionType::Start;
    Engine::Ref<Engine::SceneObject> _TitleUI;
    Engine::Ref<Engine::SceneObject> _TitleParticle1, _TitleParticle2, _TitleParticle3;
    Engine::Color _CamStartColor{0, 0, 0, 1};
    Engine::Color _CamEndColor{0, 0, 0, 1};
    bool _IsCamColor = false;
    // In seconds: the delay counts down to 0 before the timer runs up to the maximum.
    float _CamColorTimer = 0, _CamColorTimeMax = 0, _CamColorDelay = 0;
    // True from the start of a clip until Update sees it end and restores CanOperator.
    bool _IsAnimCheck = false;
    std::array<bool, SLOT_COUNT> _IsExistSaveData{};
    std::array<std::string, SLOT_COUNT> _SlotText;

private:
    void _PlayTitleUIAnim(const std::string& clip);
    void _SetEmission(bool smoke1, bool smoke2, bool fire);
    void _StartCamColor(Engine::Color to, float time, float delay);
    void _UpdateCamColor();
    void _SetSlotSummary(int i);
    void _GameStart();
    void _SlotTapped(int n);
};

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "scenes/ILoadBase.h"

namespace X2D::XGUI {
class GUISpriteText;
}

// The scene loader on the object "loader": shows the loading screen, works through the scene's
// steps (resources to warm up and set-up commands) a few at a time, then hands over to the
// scene component and removes itself.
class ChangeSceneBehaviourScript : public Engine::Component {
public:
    using StepList = std::vector<std::string>;

    static constexpr int STEPS_PER_TICK = 6;
    static constexpr float TICK_TIME = 0.01f;
    static constexpr float START_WAIT = 0.5f;
    static constexpr float INIT_WAIT = 0.8f;
    static constexpr const char* INFO_MSG = "info_msg";
    // Message shown by the title screen when a continued game's slot cannot be read.
    static constexpr const char* LOAD_FAILED_MSG = "load_game_failed";

    // Hands queue (may be null) to the next loader in place of its scene's preload file and
    // switches to the scene level at the end of the frame.
    static void LoadLevel(const std::string& level, std::shared_ptr<StepList> queue);
    // Appends the non-empty lines of the text preload list at path.
    static void AddPreloadData(const std::string& path, StepList& queue);
    // The steps of the preload elements of the scene preload file at path (tokens expanded).
    static void AddScenePreload(const std::string& path, StepList& queue);

    // Builds the step list of a scene start and starts loading.
    void Init(Scenes::ILoadBase* sender, const std::string& path, bool is_show_eff,
              const std::optional<std::string>& preload_data_id);
    // Starts loading a finished step list.
    void Init(Scenes::ILoadBase* sender, StepList list, bool is_show_eff);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The text of the step counter for `loaded` steps taken out of `total`: "002/010".
    static std::string CounterText(int loaded, int total);
    // A pending message for the title screen (the reason the loader went back there), taken once.
    static std::optional<std::string> TakeTitleMessage();

    // Hand-over slot, taken by the next loader's Init with a path.
    static std::shared_ptr<StepList> _TempQueue;
    // The scene the last LoadLevel asked for.
    static std::optional<std::string> _NextLevel;
    static std::optional<std::string> _TitleMessage;

    StepList _Queue;
    float _StepTimer = 0;
    int _LoadTotal = 0;
    int _Loaded = 0;
    Engine::Ref<Engine::SceneObject> _MeshModel;
    Scenes::ILoadBase* _Sender = nullptr;
    bool _IsShowEff = false;
    Engine::Ref<Engine::SceneObject> _BlackMask;
    Engine::Ref<Engine::SceneObject> _GUI;
    X2D::XGUI::GUISpriteText* _InfoMsg = nullptr;
    std::string _InfoText;  // what _InfoMsg shows
    Engine::Ref<Engine::SceneObject> _Bar_Parent;
    Engine::Ref<Engine::SceneObject> _Bar_Center;
    Engine::Ref<Engine::SceneObject> _Bar_Right;
    Engine::Ref<Engine::SceneObject> _Bar_Left;
    Engine::Vector3 _Bar_RightStartPos{};
    float _MainCamFar = 0;

    // Runs one step (already removed from the queue); false when the tick must end.
    bool _RunStep(const std::string& step);
    void _LoadResource(const std::string& path);
    void _ShowProgress();
    void _OnLoaded();

private:
    Engine::Ref<Engine::Component> _SenderRef;  // set when the sender is a component
    bool _SenderIsComponent = false;
    Engine::Ref<Engine::Component> _Listener;
    bool _Stopped = false;
};

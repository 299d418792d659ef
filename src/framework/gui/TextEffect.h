#pragma once
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "framework/gui/SpriteText.h"

// A floating text: jumps, rises and vanishes after a second of play (damage, gold, status numbers).
class TextEffect : public SpriteText {
public:
    static constexpr float JUMP_TIME = 0.3f;
    static constexpr float LITE_TIME = 1.0f;

    // At a stage point (frame of the scene root); the text travels with the stage.
    static TextEffect* Create(std::string_view text, Engine::Vector3 pos, float scale, Engine::Color color);
    static TextEffect* Create(int value, Engine::Vector3 pos, float scale, Engine::Color color);
    // At a point of the GUI frame.
    static TextEffect* CreateGUI(std::string_view text, Engine::Vector3 pos, float scale, Engine::Color color);
    static TextEffect* CreateGUI(int value, Engine::Vector3 pos, float scale, Engine::Color color);

    void Start() override;
    void Update() override;

    float _Timer = 0;
    Engine::Vector3 _StartPos;
    float _MoveY1 = 0.25f;
    float _MoveY2 = 0.01f;
    float _MoveY3 = 0.05f;

    // Finished texts wait hidden for reuse, at most this many; a hit then builds no new object.
    static constexpr size_t POOL_LIMIT = 256;
    // Texts a fighter on the stage may have up at once (a combo's numbers and some): the pool
    // is filled as the crowd grows.
    static constexpr size_t PER_FIGHTER = 6;
    // Builds hidden texts on the stage root until there are `count` (shown and waiting, at most
    // POOL_LIMIT): the crowd's texts are made when it arrives, not in the middle of its fight.
    static void Reserve(size_t count);

    TextEffect();
    ~TextEffect() override;

private:
    static TextEffect* _Make(std::string_view text, float scale, Engine::Color color);
    static TextEffect* _FromPool();
    static TextEffect* _New();
    void _Finish();

    // A reused text starts over on the next frame, as a new one's Start would.
    bool _Restart = false;
    int _RestartFrame = 0;
};

/*
 * Seeds two skills and two character records, then hands tests a player registered in the game
 * globals, with lookups into the HUD by key. SetUp must run before MakePlayer, because the player
 * is built on the status that LoadPlayerStatus stores. The player's static hooks are saved on
 * entry and put back on exit, so a test may replace them freely.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/ToastBehaviour.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "stage/fighters/FighterFixture.h"
#include "stage/fighters/GUIStatus.h"
#include "gamedata/records/PlayerData.h"

// A stage with the player built as the stage scene builds it: on the stored player status,
// with the HUD registry, and "e001" enemies to hit.
class PlayerTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        ToastBehaviour::_Reset();
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TempQueue.reset();
        savedStageOnMap = Chraracter::Player::_StageOnMap;
        savedSaveGame = Chraracter::Player::_SaveGame;
        PutSkill("t_hit", {{0.05f, 0.3f, 0.1f, 0.3f, 0}}, 0);
        PutSkill("t_sp", {{0.1f, 0.5f, 0.2f, 0.5f, 0}}, 0, 10);
        // The records go in before LoadPlayerStatus("c001") below reads them.
        PutStatus("c001", "<Name>Ren</Name><skill><Default>t_hit</Default><Special1>t_sp</Special1></skill>");
        PutStatus("e001", "<Name>Oni</Name><Exp>7</Exp><skill><Default>t_hit</Default></skill>");
        Core::DataManager::LoadPlayerStatus("c001");
    }
    void TearDown() override {
        Chraracter::Player::_StageOnMap = savedStageOnMap;
        Chraracter::Player::_SaveGame = savedSaveGame;
        ToastBehaviour::_Reset();
        FighterTest::TearDown();
    }

    // The player must be both GameVar::Player and in the character list. It shares the stored
    // status, so edits through p->Status reach DataManager too.
    std::shared_ptr<Chraracter::Player> MakePlayer(Engine::Vector3 pos = {}) {
        auto p = Chraracter::Chr::Create<Chraracter::Player>(&Core::GameVar::Root->transform(), "player",
                                                              Core::DataManager::PlayerStatus, pos);
        Core::GameVar::Player = p;
        Core::GameVar::AddChr(p);
        return p;
    }

    static X2D::XGUI::GUIController& Gui() { return *Core::GameVar::GUICon; }
    // A key may hold a sprite or a text, so both kinds are tried. The result is null when neither
    // is there.
    static Engine::SceneObject* Obj(const std::string& key) {
        auto* s = Gui().Get<X2D::XGUI::GUISprite>(key);
        if (s) return s->GameObject.Get();
        auto* t = Gui().Get<X2D::XGUI::GUISpriteText>(key);
        return t ? t->gameObject() : nullptr;
    }
    // A key that was never registered counts as inactive.
    static bool Active(const std::string& key) {
        auto* o = Obj(key);
        return o && o->ActiveSelf();
    }
    static Engine::Color MaterialColor(const std::string& key) {
        auto* o = Obj(key);
        auto* r = o ? o->GetComponentInChildren<Engine::MeshRenderer>() : nullptr;
        return r ? r->GetMaterial().GetColor() : Engine::Color{};
    }

    // Also callable: a test that leaves the hook alone can reach the default function through this
    // copy.
    decltype(Chraracter::Player::_StageOnMap) savedStageOnMap;
    decltype(Chraracter::Player::_SaveGame) savedSaveGame;
};

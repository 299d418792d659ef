/*
 * Gives the title tests a running data layer, the registered scenes, and helpers to write saves,
 * open the title and tap its menu. Saves must be written before OpenTitle, which loads the scene
 * and steps frames until its loader has built the UI. A derived fixture can ask for a software
 * surface when it needs pixels.
 */
#pragma once
#include <fstream>
#include <string>

#include <pugixml.hpp>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/SceneList.h"
#include "scenes/TitleBehaviourScript.h"
#include "script/host/ScriptEvent.h"
#include "support/TestFixture.h"

// The game's scenes registered, the data layer up; the scenes the menus lead to only note that
// they were asked for (ChangeSceneBehaviourScript::_NextLevel and _TempQueue stay as left).
class TitleTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        if (Surface()) {
            auto surface = std::make_unique<Engine::SoftwareSurface>(568, 320);
            // Render takes ownership below; this plain pointer is valid only until TearDown
            // replaces the backend.
            surface_ = surface.get();
            Engine::Render::SetBackend(std::move(surface));
        }
        Core::DataManager::_ResetStatics();
        X2D::XGUI::GUIController::InstallSceneSeams();
        Core::DataManager::Init();
        Scenes::RegisterScenes();
        // Registered after the real scenes, so that a change to map or game runs these empty
        // builders. The empty map also gives TearDown a scene to leave the title for.
        Engine::SceneManager::Register("map", [] {});
        Engine::SceneManager::Register("game", [] {});
    }
    void TearDown() override {
        // Leaves the title while GameVar and DataManager still hold what its objects use; the
        // statics are dropped only afterwards.
        Engine::SceneManager::LoadLevelNow("map");
        Core::GameVar::Dispose();
        ChangeSceneBehaviourScript::_TempQueue.reset();
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TitleMessage.reset();
        Core::ScriptEvent::_ResetStatics();
        Core::DataManager::_ResetStatics();
        if (surface_) Engine::Render::SetBackend(nullptr);
        TessTest::TearDown();
    }

    // Starts the title scene through its loader and, when settle, waits until its first clip ended.
    TitleBehaviourScript* OpenTitle(bool settle = true) {
        // A target left by an earlier opening in the same test must not pass for a new one.
        ChangeSceneBehaviourScript::_NextLevel.reset();
        Engine::SceneManager::LoadLevelNow("title");
        auto* obj = Engine::SceneObject::Find("TitleBehaviourScript");
        auto* title = obj ? obj->GetComponent<TitleBehaviourScript>() : nullptr;
        // Polls for at most 1000 frames. If the object or its script is missing the loop is
        // skipped and null is returned; if the UI never appears, the title is returned without
        // one.
        for (int i = 0; i < 1000 && title && !title->TitleUI(); ++i) Frames(1);
        if (settle) RunSeconds(1.2f);
        return title;
    }
    // Asked from SetUp and not from a constructor, so an override in a derived fixture takes
    // effect.
    virtual bool Surface() const { return false; }
    Engine::SoftwareSurface* surface_ = nullptr;

    // Bypasses touch and hit testing, and runs no frame.
    static void Tap(TitleBehaviourScript* t, const std::string& key) { t->_Input_HitGUI(key); }
    void Settle() { RunSeconds(0.5f); }

    // Builds the parts of a save that a slot summary shows, the fighter key and the level, and
    // stores them through DataManager's own encoding. Slots count from 0.
    static void WriteSave(int slot, const std::string& fighter, const std::string& level) {
        pugi::xml_document doc;
        auto root = doc.append_child("save");
        root.append_child("player").append_attribute("key") = fighter.c_str();
        root.append_child("playerData").append_child("Level").text() = level.c_str();
        WriteBytes(slot, Core::DataManager::_EncodeStored(doc));
    }
    static void WriteGarbage(int slot) { WriteBytes(slot, "not a save at all"); }
    static void WriteBytes(int slot, const std::string& bytes) {
        // Binary mode keeps the encoded bytes unchanged, and truncation drops the rest of a longer
        // file. The stream closes on return, so the file is complete before the title reads it.
        std::ofstream f(Core::DataManager::GetSavePath(slot), std::ios::binary | std::ios::trunc);
        f << bytes;
    }
};

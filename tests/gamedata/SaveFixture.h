#pragma once
#include <string>

#include "DataFixture.h"
#include "engine/platform/Platform.h"
#include "framework/ServiceHelper.h"
#include "framework/Settings.h"
#include "gamedata/Crypto.h"

// Data state started from the real content, with a fresh data folder and the default key.
class SaveTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        Lib::Settings::Reset();
        Core::DataManager::Init();
    }
    void TearDown() override {
        Engine::Platform::SetWriteHook(nullptr);
        Lib::Settings::Reset();
        DataTest::TearDown();
    }

    static std::string InData(const std::string& name) { return Engine::Platform::DataDir() + "/" + name; }

    // Stores plain XML text the way the game does (under the default key unless told).
    static void PutStored(const std::string& name, std::string text,
                          const std::string& key = Lib::Service::ServiceHelper::DEFAULT_ACCOUNT) {
        Core::Crypto::Exec(text, key);
        ASSERT_TRUE(Engine::Platform::WriteFile(InData(name), text));
    }
    static std::string ReadPlain(const std::string& name) {
        auto bytes = Engine::Platform::ReadFile(InData(name));
        if (!bytes) return "<missing>";
        Core::Crypto::Exec(*bytes, Lib::Service::ServiceHelper::DEFAULT_ACCOUNT);
        return *bytes;
    }
};

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "actions/model/IAction.h"
#include "engine/content/Resources.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "support/TestFixture.h"

// A command that only says which element built it.
class MarkAction : public Core::Actions::IAction {
public:
    explicit MarkAction(std::string name) : Name(std::move(name)) {}
    void Exec(Core::Actions::IActionSender*) override { ++Runs; }
    std::string Name;
    int Runs = 0;
};

// prefix followed by n ("t_drop" 2 -> "t_drop2").
inline std::string Numbered(std::string prefix, int n) {
    prefix.append(std::to_string(n));
    return prefix;
}

inline std::string MarkName(const std::shared_ptr<Core::Actions::IAction>& action) {
    auto mark = std::dynamic_pointer_cast<MarkAction>(action);
    return mark ? mark->Name : "?";
}

inline std::vector<std::string> Names(const Core::Actions::ActionList& list) {
    std::vector<std::string> names;
    for (const auto& a : list) names.push_back(MarkName(a));
    return names;
}

// Fresh data state per test; "mark" elements build a MarkAction named by their "n" attribute.
class DataTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        Core::DataManager::_ResetStatics();
        Core::DataManager::ClearActions();
        Core::DataManager::RegisterAction("mark", [](pugi::xml_node node) {
            return std::make_shared<MarkAction>(Core::DataParse::AttrText(node, "n"));
        });
    }
    void TearDown() override {
        Core::DataManager::ClearActions();
        Core::DataManager::_ResetStatics();
        TessTest::TearDown();
    }
    // An in-memory design-data file under its logical path.
    static void Put(const std::string& path, const std::string& xml) {
        Engine::Resources::SetOverlay(path + ".xml", xml);
    }
};

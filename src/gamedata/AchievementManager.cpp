#include "gamedata/AchievementManager.h"

#include "engine/content/Resources.h"
#include "framework/GameException.h"
#include "gamedata/DataParse.h"

namespace Core {

AchievementManager::AchievementManager() {
    const std::string path = "data/sys/game_center";
    DataParse::FileScope file(path);
    auto doc = Engine::Resources::LoadXml(path);
    if (!doc) throw GameException(path + ": not found");
    for (pugi::xml_node group : doc->document_element().children()) {
        if (DataParse::NodeName(group) != "achievement") continue;
        for (pugi::xml_node item : group.children()) {
            std::string id = DataParse::AttrText(item, "id");
            for (const auto& entry : _List) {
                if (entry.first == id) DataParse::Fail(item, "achievement id \"" + id + "\" twice");
            }
            _List.emplace_back(std::move(id), false);
        }
    }
}

bool AchievementManager::IsUnLock(const std::string& id) const {
    for (const auto& entry : _List) {
        if (entry.first == id) return entry.second;
    }
    throw GameException("AchievementManager: unknown id " + id);
}

}  // namespace Core

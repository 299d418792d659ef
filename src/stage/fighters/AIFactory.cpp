/*
 * Turns XML behaviour elements into shared behaviour objects. Registration builds nothing: it
 * stores a lambda per element name, and the data manager gets an object when it calls that lambda.
 * A builder handles just the attributes of its own kind, because the lambda adds the weight and
 * duration afterwards.
 */
#include "stage/fighters/AIFactory.h"

#include <memory>
#include <string>

#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "stage/fighters/AI_Atk.h"
#include "stage/fighters/AI_AtkHorizontal.h"
#include "stage/fighters/AI_AtkVertical.h"
#include "stage/fighters/AI_Esc.h"
#include "stage/fighters/AI_Follow.h"
#include "stage/fighters/AI_RunAway.h"
#include "stage/fighters/AI_Rush.h"
#include "stage/fighters/AI_Wait.h"
#include "stage/fighters/Skills.h"

namespace Chraracter::AI {

namespace {

using Core::DataManager;
using Node = pugi::xml_node;
using namespace Core::DataParse;

// The dir text picks the class while type and dist mean the same to the three of them. An unlisted
// dir, an empty one included, throws with the element's name in the message.
std::shared_ptr<AIElement> Atk(Node element) {
    const int type = Skill::Skills::GetType(AttrText(element, "type"));
    const float dist = AttrFloat(element, "dist");
    const std::string dir = AttrText(element, "dir");
    if (dir == "default") return std::make_shared<AI_Atk>(type, dist);
    if (dir == "horizontal") return std::make_shared<AI_AtkHorizontal>(type, dist);
    if (dir == "vertical") return std::make_shared<AI_AtkVertical>(type, dist);
    throw Core::GameException("Datamanager._GetAI(" + NodeName(element) + ") " + dir + " unknown dir");
}

// A child group named neither update nor complete is skipped silently, and actions keep their
// order in the XML.
std::shared_ptr<AIElement> Rush(Node element) {
    auto rush = std::make_shared<AI_Rush>(AttrFloat(element, "speed"));
    for (Node child : element.children()) {
        const std::string list = NodeName(child);
        if (list == "update")
            for (Node a : child.children()) rush->AddUpdateAction(DataManager::_GetAction(a));
        else if (list == "complete")
            for (Node a : child.children()) rush->AddCompleteAction(DataManager::_GetAction(a));
    }
    return rush;
}

template <class T>
std::shared_ptr<AIElement> Plain(Node) {
    return std::make_shared<T>();
}

// Every element then reads its weight and its time in force.
void Register(const std::string& name, std::shared_ptr<AIElement> (*build)(Node)) {
    // The builder is a plain function pointer captured by value, so the lambda stays valid after
    // Register returns.
    DataManager::RegisterAI(name, [build](Node element) {
        auto ai = build(element);
        ai->Rate = AttrFloat(element, "rate");
        ai->Timer = AttrFloat(element, "timer");
        return ai;
    });
}

}  // namespace

void AIFactory::RegisterAll() {
    Register("atk", Atk);
    Register("follow", Plain<AI_Follow>);
    Register("esc", Plain<AI_Esc>);
    Register("wait", Plain<AI_Wait>);
    Register("runaway", Plain<AI_RunAway>);
    Register("rush", Rush);
}

}  // namespace Chraracter::AI

/*
 * Fills DataManager's action table with one builder per XML element name. A builder turns the
 * attributes or text of its node into constructor arguments and returns the new action as a shared
 * IAction. Elements that hold other actions, such as atk, grab and timer_exec, pass their inner
 * nodes back to DataManager::_GetAction, so nesting needs no code of its own here. The short
 * helpers at the top keep two kinds of attribute apart: those read directly, and those whose
 * absence is replaced by a default or handed on to the action.
 */
#include "actions/ActionFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actions/AIAction.h"
#include "actions/AddChrAction.h"
#include "actions/AnimationAction.h"
#include "actions/AttackAction.h"
#include "actions/BarrierAction.h"
#include "actions/CameraFocusAction.h"
#include "actions/CameraOffsetAction.h"
#include "actions/CameraShakeAction.h"
#include "actions/ChestAction.h"
#include "actions/DestroyAction.h"
#include "actions/DirAction.h"
#include "actions/DropItemAction.h"
#include "actions/EffectAction.h"
#include "actions/EnabledAction.h"
#include "actions/EnemyCountAction.h"
#include "actions/FlashEffAction.h"
#include "actions/GetGoldAction.h"
#include "actions/GetThrowItemAction.h"
#include "actions/GrabAction.h"
#include "actions/GrabAtkAction.h"
#include "actions/GrabOffAction.h"
#include "actions/GravityObjectAction.h"
#include "actions/HideAction.h"
#include "actions/PhysicsAction.h"
#include "actions/RunAwayAction.h"
#include "actions/ScriptCallAction.h"
#include "actions/SetAnimKeyAction.h"
#include "actions/ShowAction.h"
#include "actions/SoundAction.h"
#include "actions/StatusAction.h"
#include "actions/StealAction.h"
#include "actions/TextEffectAction.h"
#include "actions/ThrowObjectAction.h"
#include "actions/ThrowObjectEmitterAction.h"
#include "actions/ThrowVecAction.h"
#include "actions/TimeScaleAction.h"
#include "actions/TimerExecAction.h"
#include "actions/TransFlagAction.h"
#include "actions/WaitAction.h"
#include "actions/WarpAction.h"
#include "actions/WarpSenderAction.h"
#include "actions/WarpTargetAction.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"

namespace Core::Actions {

namespace {

using namespace DataParse;
using Node = pugi::xml_node;

float F(Node n, const char* name) { return AttrFloat(n, name); }
// The fallback applies only when the attribute yields no value; an explicit 0 is kept.
float OptF(Node n, const char* name, float fallback) { return OptAttrFloat(n, name).value_or(fallback); }
int I(Node n, const char* name) { return AttrInt(n, name); }
bool B(Node n, const char* name) { return ToBool(n, AttrText(n, name)); }
// Keeps three states apart: true, false and not given. The show and hide builders rely on this,
// since a plain bool would merge "not given" with false.
std::optional<bool> OptB(Node n, const char* name) {
    if (auto text = OptAttrText(n, name)) return ToBool(n, *text);
    return std::nullopt;
}
std::string S(Node n, const char* name) { return AttrText(n, name); }
Engine::Rect R(Node n) { return {F(n, "x"), F(n, "y"), F(n, "w"), F(n, "h")}; }

// "a,b[,...]": the first two numbers.
Engine::Vector2 Pair(Node n, const char* name) {
    auto [x, y] = FloatPair(n, AttrText(n, name), ',');
    return {x, y};
}
// "a,b,c[,...]": the first three numbers.
Engine::Vector3 Triple(Node n, const char* name) {
    const std::string text = AttrText(n, name);
    auto parts = Split(text, ',');
    // The count is checked before parts[2] is touched: "1,2" splits into two parts and ends in
    // Fail, while "1,2,3,4" passes and its fourth number is ignored.
    if (parts.size() < 3) Fail(n, "\"" + text + "\" needs three numbers joined by ','");
    return {ToFloat(n, parts[0]), ToFloat(n, parts[1]), ToFloat(n, parts[2])};
}
// A missing attribute gives {0, 0}, so a status node that names only hp still gets a complete,
// zero range for mp.
std::pair<int, int> OptIntPair(Node n, const char* name) {
    if (auto text = OptAttrText(n, name)) return IntPair(n, *text, ',');
    return {0, 0};
}

// Each child of a grab or timer_exec is a delay group.
template <class Add>
void DelayGroups(Node node, Add add) {
    // The delay belongs to the group, not to the actions in it, so all actions of one group share
    // it. Two groups with delays 0.5 and 1 lead to two add calls, in document order. The name of
    // the group element is not checked, and a group without children still adds an empty list.
    for (Node group : node.children()) {
        const float delay = AttrFloat(group, "delay");
        ActionList list;
        for (Node child : group.children()) list.push_back(DataManager::_GetAction(child));
        add(std::move(list), delay);
    }
}

// Converts to the base pointer, so that builder lambdas deduce std::shared_ptr<IAction> as their
// return type whatever action they create. Ownership is shared with the argument, and no object is
// copied.
template <class T>
std::shared_ptr<IAction> Share(std::shared_ptr<T> p) {
    return p;
}

using Builder = DataManager::ActionBuilder;

void Reg(const char* name, Builder builder) { DataManager::RegisterAction(name, std::move(builder)); }

}  // namespace

// Registers the builders only; no node is read until a builder is called. Most builders read
// attributes inside a constructor's argument list, where C++ leaves the evaluation order open, so
// with several bad attributes in a node it is not fixed which one is met first.
void ActionFactory::RegisterAll() {
    // Stands for "attribute not given" in throw_vec, where 0 is a possible setting and cannot mark
    // absence. NaN compares unequal even to itself, so a test for it needs std::isnan rather than
    // ==.
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

    // ---- attack, grab, steal and movement
    Reg("atk", [](Node n) {
        auto a = std::make_shared<AttackAction>(R(n), I(n, "point"), F(n, "pow"), F(n, "z_range"),
                                                Engine::Vector2(F(n, "blowX"), F(n, "blowY")), F(n, "blowPow"),
                                                F(n, "waitTime"));
        // The children of atk are lists, not actions: the actions inside chrhit and hit go to
        // separate collections of the attack, in document order. A child with another name is
        // skipped without an error.
        for (Node list : n.children()) {
            const std::string name = NodeName(list);
            if (name == "chrhit") {
                for (Node child : list.children()) a->AddChrHitAction(DataManager::_GetAction(child));
            } else if (name == "hit") {
                for (Node child : list.children()) a->AddHitAction(DataManager::_GetAction(child));
            }
        }
        return Share(a);
    });
    Reg("grab", [](Node n) {
        auto a = std::make_shared<GrabAction>(R(n), F(n, "z_range"), S(n, "bone"));
        // GrabAction takes the list before the delay while TimerExecAction takes the delay first;
        // the lambdas given to DelayGroups hide that difference.
        DelayGroups(n, [&](ActionList list, float delay) { a->AddAction(std::move(list), delay); });
        return Share(a);
    });
    Reg("grab_atk", [](Node n) { return Share(std::make_shared<GrabAtkAction>(I(n, "point"), F(n, "pow"))); });
    Reg("graboff", [](Node n) {
        return Share(std::make_shared<GrabOffAction>(I(n, "point"), F(n, "pow"),
                                                     Engine::Vector2(F(n, "blowX"), F(n, "blowY")), F(n, "blowPow"),
                                                     F(n, "waitTime")));
    });
    Reg("steal", [](Node n) {
        return Share(std::make_shared<StealAction>(R(n), F(n, "z_range"), I(n, "min"), I(n, "max")));
    });
    Reg("phy", [](Node n) {
        return Share(std::make_shared<PhysicsAction>(Engine::Vector3(F(n, "x"), F(n, "y"), F(n, "z")), F(n, "pow"),
                                                     F(n, "time")));
    });
    Reg("gravity", [](Node n) {
        return Share(std::make_shared<GravityObjectAction>(F(n, "radius"), F(n, "pow"), F(n, "time")));
    });
    Reg("barrier", [](Node n) {
        return Share(std::make_shared<BarrierAction>(F(n, "radius"), F(n, "time"), B(n, "attach"), S(n, "del_eff"),
                                                     S(n, "del_sound")));
    });
    Reg("warp", [](Node n) {
        // Presence of z travels as its own flag, because the value alone cannot show it: z="0"
        // gives true and 0, a missing z gives false and 0.
        auto z = OptAttrFloat(n, "z");
        return Share(std::make_shared<WarpAction>(z.has_value(), F(n, "x"), F(n, "y"), z.value_or(0)));
    });
    Reg("warp_sender", [](Node n) {
        // Unlike warp, no flag says which coordinates were given, so a missing one and an explicit
        // 0 are the same to this action.
        return Share(std::make_shared<WarpSenderAction>(OptF(n, "x", 0), OptF(n, "y", 0), OptF(n, "z", 0)));
    });
    Reg("warp_target", [](Node n) { return Share(std::make_shared<WarpTargetAction>(F(n, "x"), F(n, "y"))); });
    Reg("dir", [](Node n) { return Share(std::make_shared<DirAction>(S(n, "val"))); });
    Reg("runaway", [](Node) { return Share(std::make_shared<RunAwayAction>()); });

    // ---- spawn, projectile and reward
    Reg("ai", [](Node n) { return Share(std::make_shared<AIAction>(DataManager::_GetAI(n.first_child()))); });
    Reg("add_chr", [](Node n) {
        // The group is passed on as an optional, so a missing group stays distinct from an empty
        // one; a missing timer becomes 0.
        return Share(std::make_shared<AddChrAction>(S(n, "key"), OptAttrText(n, "group"), OptF(n, "timer", 0)));
    });
    Reg("enemy_count", [](Node n) { return Share(std::make_shared<EnemyCountAction>(I(n, "count"))); });
    Reg("throw", [](Node n) {
        auto x = OptAttrFloat(n, "x");
        auto y = OptAttrFloat(n, "y");
        std::optional<Engine::Vector2> vec;
        // A vector is made only when both parts are given. With x alone, vec stays empty and the x
        // is dropped.
        if (x && y) vec = Engine::Vector2(*x, *y);
        return Share(std::make_shared<ThrowObjectAction>(S(n, "key"), vec));
    });
    Reg("throw_emit", [](Node n) {
        int min = I(n, "count_min"), max = I(n, "count_max");
        // Tests the larger of the two, so limits written in reverse are still covered: 5 and 2 are
        // checked as 5. A refused count sets both limits to 0 instead of clamping them to
        // MAX_COUNT.
        if (!CountWithin(n, std::max(min, max), ThrowObjectEmitterAction::MAX_COUNT, "count")) min = max = 0;
        return Share(std::make_shared<ThrowObjectEmitterAction>(S(n, "key"), min, max, Pair(n, "vec_min"),
                                                                Pair(n, "vec_max"), Triple(n, "pos_min"),
                                                                Triple(n, "pos_max")));
    });
    Reg("throw_vec", [NaN](Node n) {
        return Share(std::make_shared<ThrowVecAction>(OptF(n, "vec_x", NaN), OptF(n, "vec_y", NaN), OptF(n, "g", NaN),
                                                      OptF(n, "g_tmp", NaN), OptF(n, "g_tmp_add", NaN)));
    });
    Reg("drop_item", [](Node n) {
        // The count is one attribute with both limits, so "1-3" gives min 1 and max 3. As in
        // throw_emit, a refused count turns both into 0, but the item list below is still parsed
        // and kept.
        auto [min, max] = IntPair(n, AttrText(n, "count"), '-');
        if (!CountWithin(n, std::max(min, max), DropItemAction::MAX_COUNT, "count")) min = max = 0;
        std::vector<Chraracter::Item::DropItemStatus> items;
        // The items come from the element's text, not from an attribute: "a:30,b:70" gives key a
        // with rate 30 and key b with rate 70. An entry without ':' ends in Fail before parts[1]
        // is read, and parts after the second are ignored. The rates are not summed or compared
        // here.
        for (const auto& entry : Split(InnerText(n), ',')) {
            auto parts = Split(entry, ':');
            if (parts.size() < 2) Fail(n, "drop entry \"" + entry + "\" needs a key and a rate joined by ':'");
            items.push_back({parts[0], ToInt(n, parts[1])});
        }
        return Share(std::make_shared<DropItemAction>(min, max, std::move(items)));
    });
    // Gets the node itself instead of parsed values. A pugi node is only a handle into its
    // document and does not keep that document alive.
    Reg("chest", [](Node n) { return Share(std::make_shared<ChestAction>(n)); });
    Reg("gold", [](Node n) { return Share(std::make_shared<GetGoldAction>(I(n, "min"), I(n, "max"))); });
    // The number is the element's text, not an attribute.
    Reg("throw_item", [](Node n) { return Share(std::make_shared<GetThrowItemAction>(TextInt(n))); });
    Reg("status", [](Node n) {
        auto [hp_min, hp_max] = OptIntPair(n, "hp");
        auto [mp_min, mp_max] = OptIntPair(n, "mp");
        return Share(std::make_shared<StatusAction>(hp_min, hp_max, mp_min, mp_max));
    });

    // ---- presentation and control
    Reg("anim", [](Node n) {
        return Share(std::make_shared<AnimationAction>(S(n, "key"), OptF(n, "scale", 1), OptB(n, "now").value_or(false)));
    });
    Reg("set_anim_key", [](Node n) { return Share(std::make_shared<SetAnimKeyAction>(S(n, "key"), S(n, "value"))); });
    Reg("show", [](Node n) {
        // Two bools carry the three states: no enable gives false, false; enable="false" gives
        // true, false. The second means something only if the first is true.
        auto enable = OptB(n, "enable");
        return Share(std::make_shared<ShowAction>(S(n, "target"), enable.has_value(), enable.value_or(false)));
    });
    Reg("hide", [](Node n) {
        auto enable = OptB(n, "enable");
        return Share(std::make_shared<HideAction>(S(n, "target"), enable.has_value(), enable.value_or(false)));
    });
    Reg("enabled", [](Node n) { return Share(std::make_shared<EnabledAction>(B(n, "flag"))); });
    Reg("trans", [](Node n) { return Share(std::make_shared<TransFlagAction>(B(n, "flag"))); });
    Reg("destroy", [](Node) { return Share(std::make_shared<DestroyAction>()); });
    Reg("wait", [](Node n) { return Share(std::make_shared<WaitAction>(F(n, "time"))); });
    Reg("eff", [](Node n) { return Share(std::make_shared<EffectAction>(S(n, "key"))); });
    Reg("flash_eff", [](Node n) {
        // The colour is one "r,g,b" attribute and its own alpha is fixed at 1; the alpha attribute
        // goes to the action as a separate argument. txt_eff differs in reading R, G and B as
        // three attributes.
        const Engine::Vector3 c = Triple(n, "color");
        return Share(std::make_shared<FlashEffAction>(Engine::Color(c.x, c.y, c.z, 1), F(n, "time"), B(n, "shake"),
                                                      F(n, "alpha")));
    });
    Reg("txt_eff", [](Node n) {
        return Share(std::make_shared<TextEffectAction>(S(n, "text"), F(n, "scale"),
                                                        Engine::Color(F(n, "R"), F(n, "G"), F(n, "B"), 1)));
    });
    Reg("sound", [](Node n) {
        // Loop is an integer, not a flag, and is converted only when present; without it the
        // action gets 0.
        auto loop = OptAttrText(n, "loop");
        return Share(std::make_shared<SoundAction>(S(n, "key"), loop ? ToInt(n, *loop) : 0, OptF(n, "pitch", 1)));
    });
    Reg("cam_focus", [](Node n) {
        return Share(std::make_shared<CameraFocusAction>(F(n, "zoom"), F(n, "speed"), F(n, "time")));
    });
    Reg("cam_offset", [](Node n) {
        return Share(std::make_shared<CameraOffsetAction>(Engine::Vector2(F(n, "x"), F(n, "y")), F(n, "time"),
                                                          F(n, "endtime")));
    });
    Reg("cam_shake", [](Node n) {
        return Share(std::make_shared<CameraShakeAction>(F(n, "pow"), F(n, "rot"), F(n, "time")));
    });
    Reg("timescale", [](Node n) { return Share(std::make_shared<TimeScaleAction>(F(n, "scale"), F(n, "time"))); });
    Reg("timer_exec", [](Node n) {
        auto a = std::make_shared<TimerExecAction>();
        DelayGroups(n, [&](ActionList list, float delay) { a->AddAction(delay, std::move(list)); });
        return Share(a);
    });
    Reg("script_call", [](Node n) {
        std::optional<std::vector<std::string>> args;
        // Without arg the optional stays empty, which differs from a list holding an empty string.
        // A given arg is always a single argument: "a,b" is passed whole and not split at the
        // comma.
        if (auto arg = OptAttrText(n, "arg")) args = std::vector<std::string>{*arg};
        return Share(std::make_shared<ScriptCallAction>(S(n, "key"), std::move(args)));
    });
}

}  // namespace Core::Actions

#include "PlayFixture.h"

#include <memory>
#include <set>
#include <vector>

#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/AchievementManager.h"
#include "gamedata/DataManager.h"
#include "stage/GameBehaviourScript.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/CoolTime.h"
#include "stage/fighters/Player.h"
#include "tutorials/FirstTutorialBehaviour.h"

namespace {

using Core::DataManager;
using Core::GameVar;

struct Fighter {
    const char* key;
    const char* name;        // as the HUD and the save know it
    const char* lock;        // the achievement that frees it, or none
};

const Fighter kFighters[] = {
    {"c001", "Ren", nullptr},           {"c002", "Kaede", nullptr},
    {"c003", "Gen", nullptr},           {"c012", "Mio", nullptr},
    {"sisyo", "Old Master", "unlock_chr_sisyo"}, {"c027p", "Shade", "unlock_chr_c027p"},
};

class FighterPlayTest : public PlayTest, public ::testing::WithParamInterface<Fighter> {
protected:
    // What the fight showed so far, watched frame by frame.
    struct Watch {
        int specials = 0;     // times the special's button set the skill off (its magic points spent)
        int specialHits = 0;  // enemy hits while a special was swinging
        int enemiesSeen = 0;
        int enemiesDown = 0;
        bool waveDown = false;  // every enemy that entered has fallen and none is left
    } w;

    static ::GameBehaviourScript* Stage() { return dynamic_cast<::GameBehaviourScript*>(GameVar::Mono.Get()); }

    // Runs until `done` holds, watching the fourth special's button and every enemy's HP.
    bool Fight(const std::function<bool()>& done, float seconds) {
        return RunUntil(
            [&] {
                _Observe();
                return done();
            },
            seconds);
    }

private:
    void _Observe() {
        auto* stage = Stage();
        auto player = GameVar::Player;
        if (!stage || !player) return;
        const auto* cool = stage->SkillCoolTime(3);
        const bool enabled = cool && cool->Sprite1 && cool->Sprite1->IsEnabled;
        if (_Ready && !enabled && player->IsActionActive() && player->Status->MP < _MP) {
            ++w.specials;
            // its swing and its hit (a thrown one lands after the swing): 0.6 s, longer while the
            // skill's action runs (some specials wind up under a darkened screen), up to 1.2 s
            _InSpecial = true;
            _SpecialFrom = Frame();
        }
        _Ready = enabled;
        _MP = player->Status->MP;
        const bool swinging = player->IsActionActive();
        for (auto& [chr, last] : _HP) {
            auto c = chr.lock();
            if (!c) continue;
            const long since = Frame() - _SpecialFrom;
            if (c->Status->HP < last && _SpecialFrom >= 0 &&
                (since <= FPS * 6 / 10 || (_InSpecial && since <= FPS * 12 / 10)))
                ++w.specialHits;
            last = c->Status->HP;
            if (c->Status->HP <= 0) _Down.insert(c.get());
        }
        if (!swinging) _InSpecial = false;
        for (const auto& chr : GameVar::Chrs) {
            if (!chr || chr == player || !GameVar::_IsCountedEnemy(*chr)) continue;
            if (_Seen.insert(chr.get()).second) _HP.emplace_back(chr, chr->Status->HP);
        }
        w.enemiesSeen = static_cast<int>(_Seen.size());
        w.enemiesDown = static_cast<int>(_Down.size());
        w.waveDown = !_Seen.empty() && GameVar::EnemyCount == 0 && _Down.size() == _Seen.size();
    }

    std::set<const Chraracter::Chr*> _Seen, _Down;
    std::vector<std::pair<std::weak_ptr<Chraracter::Chr>, int>> _HP;
    bool _Ready = false;
    float _MP = 0;
    bool _InSpecial = false;
    long _SpecialFrom = -1;
};

// Each fighter of character select, picked by a new player, enters the first stage with its own
// look and skills, passes the stage's lesson and its practice dummy, and takes the stage's first
// wave down with its special among the taps.
TEST_P(FighterPlayTest, PickedFighterFightsTheFirstWaveWithItsSpecial) {
    const Fighter& f = GetParam();
    Replay(std::string("fighter_") + f.key);
    ASSERT_TRUE(RunUntilScene("title", 20)) << "still in " << Scene();
    if (f.lock) {
        // The locked fighters are freed by achievements won late on the road (the boss stage s05,
        // the last stage s30); a new game cannot have them, so the freed state is written through
        // the game's own reader and system save here. UnlockPlayTest and EndingPlayTest win
        // them in play.
        EXPECT_FALSE(DataManager::Achievements->IsUnLock(f.lock));
        pugi::xml_document doc;
        auto item = doc.append_child("Achievements").append_child("item");
        item.append_attribute("key") = f.lock;
        item.append_attribute("val") = "True";
        DataManager::Achievements->LoadXml(doc.document_element());
        ASSERT_TRUE(DataManager::_SaveSysData());
    }
    ASSERT_TRUE(RunUntilScene("chr_select", 30)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("game", 30)) << "still in " << Scene() << ": the fighter was not taken";
    ASSERT_TRUE(RunUntil([] { return GameVar::Player && GameVar::Player->IsEnabled && GameVar::CanOperator; }, 30))
        << "the fighter never took the field";
    ASSERT_TRUE(DataManager::PlayerStatus);
    EXPECT_EQ(DataManager::PlayerStatus->Key, f.key);
    EXPECT_EQ(DataManager::PlayerStatus->Name, std::optional<std::string>(f.name));
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s00"));
    EXPECT_EQ(GameVar::Player->Status->Key, f.key);
    EXPECT_EQ(GameVar::Player->Status->Skill.Special4, std::optional<std::string>(std::string(f.key) + "_sp4"));

    // the first stage's lesson comes first, with its practice dummy; the stage's first wave once
    // the dummy is down
    auto find = [](const char* name) { return Engine::SceneObject::Find(name) != nullptr; };
    ASSERT_TRUE(RunUntil([&] { return find("FirstTutorialBehaviour"); }, 3)) << "no lesson";
    ASSERT_TRUE(RunUntil([&] { return !find("FirstTutorialBehaviour"); }, 60)) << "the lesson never ended";
    ASSERT_TRUE(RunUntil([&] { return !find(FirstTutorialBehaviour::DUMMY_NAME); }, 20)) << "the dummy stands";
    ASSERT_TRUE(RunUntil([] { return GameVar::EnemyCount > 0; }, 5)) << "no wave after the dummy";

    ASSERT_TRUE(Fight([&] { return w.specialHits > 0; }, 90))
        << w.specials << " specials set off, none hit (" << w.enemiesSeen << " enemies seen)";
    // the special's hit: the picture shows the fighter in its swing and the enemy struck
    ExpectScreen(std::string("play_fighter_") + f.key);
    ASSERT_TRUE(Fight([&] { return w.waveDown; }, 90)) << w.enemiesDown << " of " << w.enemiesSeen << " enemies down";
    EXPECT_GT(GameVar::Player->Status->HP, 0) << "the fighter fell";
    EXPECT_EQ(Scene(), "game");
}

INSTANTIATE_TEST_SUITE_P(EveryFighter, FighterPlayTest, ::testing::ValuesIn(kFighters),
                         [](const ::testing::TestParamInfo<Fighter>& info) { return std::string(info.param.key); });

}  // namespace

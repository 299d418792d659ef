// Reads every design-data file of the content pack through the real readers and asks the
// message table for every key the game's code uses. Failures name the file and the key.
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "DataFixture.h"
#include "actions/ActionFactory.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/content/Xml.h"
#include "framework/CommonLib.h"
#include "framework/debug/DLog.h"

using Core::DataManager;
namespace fs = std::filesystem;

namespace {

// The real action vocabulary: every command element is built by its own builder, and the
// commands that load a record at build time (eff, throw, throw_emit) load it then.
void RegisterVocabulary() { Core::Actions::ActionFactory::RegisterAll(); }

// The extra 1 skips the slash after the folder: "data/status/boss/a" under "data/status" gives
// "boss/a", so subfolders stay in the key. The path has to lie under the folder, since nothing
// here checks that it does.
std::string Key(const std::string& path, const std::string& folder) { return path.substr(folder.size() + 1); }

// Message keys written literally in the game's sources: GetMsg("key").
std::set<std::string> KeysInSources() {
    // A set, so a key asked for in several places is looked up, and reported, once.
    std::set<std::string> keys;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TESS_SOURCE_DIR) / "src")) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        const std::string call = "GetMsg(\"";
        // The search resumes one character after the last hit, so several calls on one line are
        // all found.
        for (size_t at = s.find(call); at != std::string::npos; at = s.find(call, at + 1)) {
            size_t start = at + call.size();
            size_t end = s.find('"', start);
            // The closing quote must be followed directly by a parenthesis, so the literal is the
            // whole argument. A call such as GetMsg("achievement_" + id) is passed over, because
            // its first part alone is no key; the message test adds those keys itself.
            if (end != std::string::npos && s.compare(end, 2, "\")") == 0) keys.insert(s.substr(start, end - start));
        }
    }
    return keys;
}

// Keys the screens, presentations and tutorials ask for.
const char* const kScreenKeys[] = {
    "player_die", "revival_conf", "save_game", "save_game_complete", "save_game_failed", "load_game_failed", "exit_game", "score_combo",
    "score_clear_time", "ending", "shop:need_lv", "shop:not_enough", "shop:throw_upper", "shop:buy_confirm",
    "title:override", "chr_select:title", "chrsel:apply", "exit_map", "map:lvup_apply",
    "skill_status_up_confirm", "lvcount_purchase", "lvcount_purchase2", "earn_notification_gold",
    "notification_gold", "notification_app_update", "share_title", "tutorial:good", "tutorial1:move",
    "tutorial1:combo1", "tutorial1:combo2", "tutorial1:combo3", "tutorial1:combo4", "tutorial1:combo5",
    "tutorial1:combo6", "tutorial1:left_atk", "tutorial1:right_atk", "how_map:move_title", "how_map:moving",
    "how_map:tap_stage", "how_map:tap_go", "how_lvup:title", "how_lvup:tap_status_bt", "how_lvup:tap_plus_bt",
    "how_lvup:tap_apply_bt", "how_lvup:tap_ok_bt", "how_lvup:tap_back_bt", "f_skill:shot_skill",
    "f_skill:combo1", "f_skill:combo2", "f_skill:combo3", "f_skill:combo4", "f_skill:combo5",
    "f_skill:shot_combo", "f_skill:charge_mp", "f_skill:swipe_f", "syuriken:shot"};

// Every list in the document where an enemy_count lowers the living-enemy count before an
// add_chr of the same list. The count never goes below 0, so at 0 the lowering is lost and the
// spawned fighter is counted: the stage waits for one enemy too many. Spawning first, then
// lowering, gives the same count whenever the order does not matter and the right one when it
// does.
std::vector<std::string> LoweredBeforeSpawning(pugi::xml_node node) {
    // Walks the children of one node in order and recurses into each of them. Every call has its
    // own memory of a lowering, so a lowering in one list is never paired with a spawn in a
    // parent, nested or sibling list.
    std::vector<std::string> found;
    // The first lowering in this list that no spawn has followed yet; empty while there is none.
    std::optional<pugi::xml_node> lowered;
    for (pugi::xml_node child : node.children()) {
        // Comments and text between the commands are neither commands nor lists.
        if (child.type() != pugi::node_element) continue;
        const std::string name = Core::DataParse::NodeName(child);
        if (name == "enemy_count" && !lowered) {
            // Only a readable negative count is a lowering. A count of "2" raises the number of
            // enemies, and an attribute that gives no integer leaves nothing to compare.
            auto count = Core::DataParse::TryInt(child.attribute("count").value());
            if (count && *count < 0) lowered = child;
        } else if (name == "add_chr" && lowered) {
            // The offset is the position of the lowering element in the parsed text, which helps
            // to find it in a file with many similar lists.
            found.push_back("offset " + std::to_string(lowered->offset_debug()) + ": <enemy_count count=\"" +
                            lowered->attribute("count").value() + "\"> before <add_chr key=\"" +
                            child.attribute("key").value() + "\">");
            // One finding per lowering: further spawns after the same lowering add nothing, until
            // another negative count follows.
            lowered.reset();
        }
        // Runs for every element, including the two commands matched above, so lists at any depth
        // are searched.
        for (auto& f : LoweredBeforeSpawning(child)) found.push_back(std::move(f));
    }
    return found;
}

}  // namespace

// Runs the checks against the process-wide tables of DataManager, which are emptied before and
// after each test so that no test sees records or actions left by another. Each test that needs
// the tables calls Init itself, and Each then feeds it one key per file.
class ContentLint : public TessTest {
protected:
    // The vocabulary is registered after ClearActions, which would otherwise drop it again;
    // reading a command list needs the builders in place.
    void SetUp() override {
        TessTest::SetUp();
        DataManager::_ResetStatics();
        DataManager::ClearActions();
        RegisterVocabulary();
    }
    // Undoes the setup before the base class takes its own part down. The language override is
    // lifted here as well, so it goes even when a test stops early at a failed assertion.
    void TearDown() override {
        DataManager::ClearActions();
        DataManager::_ResetStatics();
        CommonLib::OverrideLang(std::nullopt);
        TessTest::TearDown();
    }

    // Runs read for every file under folder; a failure names the file.
    template <class Read>
    int Each(const std::string& folder, Read read) {
        // The try block sits inside the loop, so a file that raises becomes one failure and the
        // remaining files are still read. A single run therefore lists every broken file of the
        // folder.
        int n = 0;
        for (const auto& path : Engine::Resources::List(folder)) {
            ++n;
            try {
                read(Key(path, folder));
            } catch (const std::exception& e) {
                ADD_FAILURE() << path << ": " << e.what();
            }
        }
        return n;
    }
};

// The readers are called for their side effect of parsing; the records they return are dropped.
// Init comes first under an assertion, so the test ends there if it throws.
TEST_F(ContentLint, EveryRecordReads) {
    ASSERT_NO_THROW(DataManager::Init());
    Each("data/status", [](const std::string& key) {
        // The status reader can answer with null instead of raising, leaving its reason in the log
        // message. Clearing that first keeps the reason of an earlier file from being reported for
        // this one; the null is then turned into an exception so that Each names the file.
        DDebug::DLog::Msg.reset();
        if (!DataManager::GetChrStatus(key, false))
            throw std::runtime_error(DDebug::DLog::Msg.value_or("status did not read"));
    });
    Each("data/equip", [](const std::string& key) { DataManager::GetEquipItem(key); });
    Each("data/skill", [](const std::string& key) { DataManager::GetSkillElement(key, true); });
    Each("data/mot", [](const std::string& key) { DataManager::GetMotionStatus(key); });
    Each("data/stage", [](const std::string& key) { DataManager::GetStageStatus(key); });
    Each("data/map", [](const std::string& key) { DataManager::GetMapStatus(key); });
    Each("data/trap", [](const std::string& key) { DataManager::GetTrapObjectStatus(key); });
    Each("data/eff", [](const std::string& key) { DataManager::GetEffectStatus(key); });
    Each("data/item", [](const std::string& key) { DataManager::GetGameItemStatus(key); });
    Each("data/throw", [](const std::string& key) { DataManager::GetThrowObjectStatus(key); });
    Each("data/ai", [](const std::string& key) { DataManager::GetAIElement(key); });
    // Leaves no message behind from the last reads.
    DDebug::DLog::Msg.reset();
    // a count above its bound reads, but is refused
    for (const auto& entry : Engine::Log::Entries())
        if (entry.level == Engine::LogLevel::Warning && entry.text.find(": refused") != std::string::npos)
            ADD_FAILURE() << entry.text;
}

// Follows the keys inside records to the files they name. It tests only that the target exists,
// apart from effect models, which are loaded too.
TEST_F(ContentLint, RecordsReferToRecordsThatExist) {
    ASSERT_NO_THROW(DataManager::Init());
    // A skill that is not set is allowed; only a key that is given must have a file.
    auto skill = [](const std::string& owner, const std::optional<std::string>& key) {
        if (key && !Engine::Resources::Exists("data/skill/" + *key))
            ADD_FAILURE() << owner << ": skill \"" << *key << "\" has no file";
    };
    // Fighters and equipment hold the same set of skill slots, so both go through this one check.
    // The list holds pointers, which spares copying the optional strings.
    auto skills = [&](const std::string& owner, const Chraracter::SkillStatus& s) {
        for (const auto* k : {&s.Default, &s.Special1, &s.Special2, &s.Special3, &s.Special4, &s.Special5,
                              &s.Damage, &s.Land, &s.Ded})
            skill(owner, *k);
    };
    // A status that does not read is left out here, since EveryRecordReads already reports it.
    Each("data/status", [&](const std::string& key) {
        auto s = DataManager::GetChrStatus(key, false);
        if (!s) return;
        const std::string owner = "data/status/" + key;
        skills(owner, s->Skill);
        if (s->MotPath && !Engine::Resources::Exists("data/mot/" + *s->MotPath))
            ADD_FAILURE() << owner << ": motion \"" << *s->MotPath << "\" has no file";
        if (s->AIKey && !Engine::Resources::Exists("data/ai/" + *s->AIKey))
            ADD_FAILURE() << owner << ": AI \"" << *s->AIKey << "\" has no file";
        for (const auto& d : *s->DropItems)
            if (!Engine::Resources::Exists("data/item/" + d.Key))
                ADD_FAILURE() << owner << ": drop item \"" << d.Key << "\" has no file";
    });
    Each("data/equip", [&](const std::string& key) { skills("data/equip/" + key, DataManager::GetEquipItem(key)->Skills); });
    // an effect part shows the model of its key: a missing one raises when the effect plays
    Each("data/eff", [&](const std::string& key) {
        // The key of an effect part is used as a full resource path, without a folder put before
        // it as is done for skills, motions and items.
        for (const auto& part : *DataManager::GetEffectStatus(key))
            if (!Engine::Resources::Exists(part.Key))
                ADD_FAILURE() << "data/eff/" << key << ": model \"" << part.Key << "\" has no file";
            else
                Engine::ModelTemplate::Load(part.Key);  // reads, or raises naming the file
    });
}

TEST_F(ContentLint, EveryMessageKeyTheGameAsksForExists) {
    for (auto lang : {SystemLanguage::English, SystemLanguage::Japanese}) {
        // The override is set before Init, so that the tables are loaded with that language in
        // force.
        CommonLib::OverrideLang(lang);
        ASSERT_NO_THROW(DataManager::Init());
        std::set<std::string> keys = KeysInSources();
        keys.insert(std::begin(kScreenKeys), std::end(kScreenKeys));
        // These keys are put together at run time from the achievement's id, so the search through
        // the sources cannot find them: an id "x" needs the message "achievement_x".
        for (const auto& [id, unlocked] : DataManager::Achievements->_List) keys.insert("achievement_" + id);
        for (const auto& key : keys) {
            if (!DataManager::_MsgDB.count(key)) ADD_FAILURE() << "data/sys/msg: no message \"" << key << "\"";
        }
    }
}

TEST_F(ContentLint, TranslationsOnlyUseKnownKeys) {
    ASSERT_NO_THROW(DataManager::Init());
    // The keys are copied out because the table is emptied next and refilled from the translation
    // alone. What is then in the table but not in this set is a key the base messages lack, such
    // as a misspelt one.
    std::set<std::string> english;
    for (const auto& [key, text] : DataManager::_MsgDB) english.insert(key);
    DataManager::_MsgDB.clear();
    DataManager::_AddMsgDB("data/sys/msg_ja");
    for (const auto& [key, text] : DataManager::_MsgDB)
        if (!english.count(key)) ADD_FAILURE() << "data/sys/msg_ja: \"" << key << "\" is not in data/sys/msg";
}

// Lists lower the living-enemy count after the fighters they spawn (docs/content.md).
TEST_F(ContentLint, EnemyCountIsLoweredAfterTheSpawns) {
    int files = 0;
    for (const auto& path : Engine::Resources::List("data")) {
        auto file = Engine::Resources::Resolve(path);
        // The listing covers everything under data, so files that are not XML are passed over
        // before any parsing.
        if (!file || file->extension != "xml") continue;
        auto doc = Engine::Resources::LoadXml(path);
        if (!doc) continue;
        ++files;
        for (const auto& f : LoweredBeforeSpawning(*doc))
            ADD_FAILURE() << path << " (" << f << "): lower the count after the spawn";
    }
    // Without this the test would also pass if the listing came back empty and nothing had been
    // checked.
    EXPECT_GT(files, 0);
}

// Tries the checker on small documents with a known number of findings, so that a clean result on
// the real data means something.
TEST_F(ContentLint, TheSpawnOrderCheckFindsLoweringBeforeSpawning) {
    struct Case {
        const char* xml;
        size_t found;
    };
    // In the second case the -1 is remembered, the sound changes nothing, "e" is reported and
    // clears the memory, and "f" then finds no lowering: one finding for two spawns.
    const Case cases[] = {
        {R"(<s><ded><enemy_count count="-1"/><add_chr key="e"/></ded></s>)", 1},
        {R"(<s><ded><enemy_count count="-1"/><sound key="x"/><add_chr key="e"/><add_chr key="f"/></ded></s>)", 1},
        // deeper lists are checked too
        {R"(<s><timer_exec><g delay="1"><enemy_count count="-2"/><add_chr key="e"/></g></timer_exec></s>)", 1},
        {R"(<s><ded><add_chr key="e"/><enemy_count count="-1"/></ded></s>)", 0},
        {R"(<s><ded><enemy_count count="2"/><add_chr key="e"/></ded></s>)", 0},
        // separate lists do not meet
        {R"(<s><a><enemy_count count="-1"/></a><b><add_chr key="e"/></b></s>)", 0},
    };
    for (const auto& c : cases) {
        auto doc = Engine::Xml::Parse(c.xml, "lint case");
        EXPECT_EQ(LoweredBeforeSpawning(*doc).size(), c.found) << c.xml;
    }
}

// Counts the entries directly under the root element. Comments are skipped before the type check,
// which would otherwise reject them; stray text fails it. Exactly 200 entries still pass.
TEST_F(ContentLint, NewGameVariablesRead) {
    auto doc = Engine::Resources::LoadXml("data/sys/default_var");
    ASSERT_TRUE(doc) << "data/sys/default_var is missing";
    int n = 0;
    for (pugi::xml_node v : doc->document_element().children()) {
        if (Core::DataParse::IsComment(v)) continue;
        EXPECT_EQ(v.type(), pugi::node_element) << "data/sys/default_var: only elements belong here";
        ++n;
    }
    EXPECT_LE(n, 200) << "data/sys/default_var: more variables than the table holds";
}

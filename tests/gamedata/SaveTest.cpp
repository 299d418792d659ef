/*
 * Checks how the slot files and the system file are written, read back and refused. Slot tests
 * mostly build a game with MakeGame, save it or store a hand-written file in its place, and look
 * at what LoadGame changed in the DataManager statics. System-file tests store or save sys.dat,
 * then reset the statics and run Init again, because that is where the file is read. The tests
 * work on shared statics and one data folder, so order matters: the slot has to be chosen before a
 * load or save, and the fixture's TearDown clears the write hook and the settings that a test
 * leaves behind.
 */
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>

#include "SaveFixture.h"
#include "engine/core/Log.h"

using Core::DataManager;

namespace {

// The top of the play-time counter: the largest stored number that is still accepted, and the
// value where adding time stops.
constexpr unsigned long long kULongMax = std::numeric_limits<unsigned long long>::max();

// A game in progress in slot 1 with something unusual in every part of the layout.
void MakeGame() {
    // SaveGame and LoadGame both work on this slot, so a test that calls MakeGame uses save1.dat
    // without choosing a slot itself.
    DataManager::SaveSlot = 1;
    DataManager::SetGameLevel("hard");
    DataManager::CurrentStageOnMap = "s07";
    DataManager::StageIndex->Set(12);
    // Has to come before the assignments below, which change the status it loads. Fields left
    // alone, such as BaseMP and BaseDef, keep the values of the c001 record, and the round trip
    // checks those too.
    DataManager::LoadPlayerStatus("c001");
    auto& p = *DataManager::PlayerStatus;
    p.BaseHP = 150;
    p.BaseAtk = -3;
    // 1.25 is exact in binary and 0.1 is not. The round trip compares both without a tolerance, so
    // the stored text must have enough digits to give back the same float.
    p.Speed = 1.25f;
    p.AnimSpeed = 0.1f;
    p.IsDamageNoWait = true;
    p.SetRect(Engine::Rect(0, 0, 0.05f, 0.09f));
    p.Skill.Special1 = "fire_ground";
    p.Skill.Ded = "c001_ded";
    p.Equips = {DataManager::GetEquipItem("fire_sword"), DataManager::GetEquipItem("cloth_cap")};
    p.Exp = 42;
    p.NextExp = 200;
    auto& d = *DataManager::PlayerData;
    d.Gold.Set(1234);
    d.Level.Set(7);
    d.LevelUpCount.Set(3);
    d.ThrowItemCount.Set(9);
    d.RevivalBall.Set(2);
    d.SkillLv2.Set(4);
    d.PerfectClearStageCount = 5;
    // cloth_cap is worn above but is not in this list of owned items; the two lists are stored
    // apart, and loading does not demand that they agree.
    d.EquipItems = {{"wood_sword", true}, {"fire_sword", true}};
    // Four kinds of value: ordinary text, no value at all, an empty string, and text whose
    // characters need escaping in XML. No value and the empty string must still differ after a
    // load. Other tests count on exactly these 4 entries.
    DataManager::Vars->Add("s30_cleared", "1");
    DataManager::Vars->Add("no_value", std::nullopt);
    DataManager::Vars->Add("empty", "");
    DataManager::Vars->Add("text", "a<b & \"c\"");
}

// Everything LoadGame may change, set to values no save holds.
void Scramble() {
    DataManager::SetGameLevel("easy");
    DataManager::CurrentStageOnMap = "elsewhere";
    DataManager::StageIndex->Set(99);
    DataManager::LoadPlayerStatus("c001");
    DataManager::PlayerData->Gold.Set(1);
    // Emptied and then given one name that MakeGame does not use. A load that merged into the
    // table instead of replacing it would leave stale behind and count 5 entries, not 4.
    DataManager::Vars->Clear();
    DataManager::Vars->Add("stale", "x");
}

// Equips holds pointers to item objects, so comparing it directly would ask for the same objects.
// The keys, in order, say whether it is the same equipment.
std::vector<std::string> EquipKeys(const Chraracter::ChrStatus& status) {
    std::vector<std::string> keys;
    for (const auto& item : status.Equips) keys.push_back(item->Key);
    return keys;
}

}  // namespace

TEST_F(SaveTest, SlotRoundTripGivesBackTheGame) {
    MakeGame();
    ASSERT_TRUE(DataManager::SaveGame());
    EXPECT_TRUE(DataManager::IsSaveSlot(1));
    EXPECT_FALSE(DataManager::IsSaveSlot(0));
    // Without this the saved values would still be in memory, and a load that did nothing would
    // pass.
    Scramble();

    ASSERT_TRUE(DataManager::LoadGame());
    EXPECT_EQ(DataManager::CurrentStageOnMap, "s07");
    EXPECT_EQ(DataManager::GameLevel.Level, "hard");
    // Scramble switched to easy, so this shows that loading the level's name brings the rates of
    // hard with it and does not just change the name.
    EXPECT_FLOAT_EQ(DataManager::GameLevel.HP_Rate, 2.0f);
    EXPECT_EQ(DataManager::StageIndex->Get(), 12);

    const auto& p = *DataManager::PlayerStatus;
    EXPECT_EQ(p.Key, "c001");
    EXPECT_EQ(p.Name, "Ren");
    EXPECT_EQ(p.BaseHP, 150);
    EXPECT_EQ(p.BaseMP, 60);
    EXPECT_EQ(p.BaseAtk, -3);
    EXPECT_EQ(p.BaseDef, 2);
    EXPECT_TRUE(p.IsDamageNoWait);
    EXPECT_EQ(p.Speed, 1.25f);
    EXPECT_EQ(p.AnimSpeed, 0.1f);
    EXPECT_EQ(p.Scale, 1.0f);
    EXPECT_EQ(p.Rect.width, 0.05f);
    EXPECT_EQ(p.Rect.height, 0.09f);
    EXPECT_EQ(p.ModelPath, "c001");
    EXPECT_EQ(p.MotPath, "c001");
    EXPECT_EQ(p.Skill.Default, "c001_atk");
    EXPECT_EQ(p.Skill.Special1, "fire_ground");
    EXPECT_FALSE(p.Skill.Special2);  // never set: no element, still unset
    EXPECT_FALSE(p.Skill.Special3);
    EXPECT_EQ(p.Skill.Ded, "c001_ded");
    EXPECT_EQ(EquipKeys(p), (std::vector<std::string>{"fire_sword", "cloth_cap"}));
    EXPECT_EQ(p.Exp, 42);
    EXPECT_EQ(p.NextExp, 200);

    const auto& d = *DataManager::PlayerData;
    EXPECT_EQ(d.Gold.Get(), 1234);
    EXPECT_EQ(d.Level.Get(), 7);
    EXPECT_EQ(d.LevelUpCount.Get(), 3);
    EXPECT_EQ(d.ThrowItemCount.Get(), 9);
    EXPECT_EQ(d.RevivalBall.Get(), 2);
    // MakeGame leaves this one alone, so 1 is the record's own default and not a value chosen by
    // the test.
    EXPECT_EQ(d.SkillLv1.Get(), 1);
    EXPECT_EQ(d.SkillLv2.Get(), 4);
    EXPECT_EQ(d.PerfectClearStageCount, 5);
    EXPECT_EQ(d.EquipItems, (std::vector<std::pair<std::string, bool>>{{"wood_sword", true}, {"fire_sword", true}}));

    auto& vars = *DataManager::Vars;
    // The four variables of MakeGame and nothing else.
    EXPECT_EQ(vars.Count(), 4);
    EXPECT_EQ(vars.Get("s30_cleared"), "1");
    ASSERT_TRUE(vars.ContainsKey("no_value"));
    EXPECT_EQ(vars.Get("no_value"), std::nullopt);
    EXPECT_EQ(vars.Get("empty"), "");
    EXPECT_EQ(vars.Get("text"), "a<b & \"c\"");
    EXPECT_FALSE(vars.ContainsKey("stale"));
}

TEST_F(SaveTest, StoredFormIsTheEncipheredXmlAndThePlainTextIsNeverLogged) {
    MakeGame();
    ASSERT_TRUE(DataManager::SaveGame());
    const std::string plain = ReadPlain("save1.dat");
    // rfind with position 0 can match only at the very start of the text, so a result of 0 means
    // that the file begins with these lines.
    EXPECT_EQ(plain.rfind("<data>\n\t<version>1.0.0</version>\n\t<CurrentStageOnMap>s07</CurrentStageOnMap>\n", 0), 0u)
        << plain;
    // The float 0.05f is really about 0.0500000007; the file must have the short form, not the
    // digits of the widened value.
    EXPECT_NE(plain.find("\t\t<Rect w=\"0.05\" h=\"0.09\" />"), std::string::npos);
    EXPECT_NE(plain.find("<no_value />"), std::string::npos);
    EXPECT_NE(plain.find("<IsDamageNoWait>True</IsDamageNoWait>"), std::string::npos);
    // Read without deciphering: the root tag must not be visible in the bytes on disk.
    const auto raw = Engine::Platform::ReadFile(InData("save1.dat"));
    EXPECT_EQ(raw->find("<data>"), std::string::npos);

    // The test never calls _SaveSysData itself: SaveGame writes sys.dat along with the slot.
    const std::string sys = ReadPlain("sys.dat");
    EXPECT_EQ(sys.rfind("<data>\n\t<TotalPlayTime>0</TotalPlayTime>\n\t<MaxComboCount>0</MaxComboCount>\n", 0), 0u) << sys;
    EXPECT_NE(sys.find("<item key=\"play_time_1\" val=\"False\" />"), std::string::npos);

    for (const auto& entry : Engine::Log::Entries()) {
        // 1234 is the gold set by MakeGame and serves as a marker for slot contents; the next
        // check catches a whole document written to the log.
        EXPECT_EQ(entry.text.find("1234"), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find("<data>"), std::string::npos) << entry.text;
    }
}

TEST_F(SaveTest, AFileOfTheFormerFormatReads) {
    // As the earlier writer laid it out: CR LF line ends, empty elements, unknown elements.
    PutStored("save0.dat",
              "<data>\r\n\t<version>1.0.0</version>\r\n\t<CurrentStageOnMap>s03</CurrentStageOnMap>\r\n"
              "\t<GameLevel>normal</GameLevel>\r\n\t<player key=\"c001\">\r\n\t\t<Name>Ren</Name>\r\n"
              "\t\t<HP>130</HP>\r\n\t\t<IsDamageNoWait>False</IsDamageNoWait>\r\n\t\t<Speed>1.1</Speed>\r\n"
              "\t\t<Rect w=\"0.04\" h=\"0.08\" />\r\n\t\t<skill>\r\n\t\t\t<Default>c001_atk</Default>\r\n"
              "\t\t</skill>\r\n\t\t<Equip>\r\n\t\t\t<item>wood_sword</item>\r\n\t\t</Equip>\r\n"
              "\t\t<Exp>5</Exp>\r\n\t</player>\r\n\t<playerData>\r\n\t\t<Gold>77</Gold>\r\n"
              "\t\t<EquipItems>\r\n\t\t\t<item>wood_sword</item>\r\n\t\t</EquipItems>\r\n"
              "\t\t<Bonus>3</Bonus>\r\n\t</playerData>\r\n\t<vars>\r\n\t\t<!-- note -->\r\n"
              "\t\t<challenge_sisyo val=\"2\" />\r\n\t\t<flag />\r\n\t</vars>\r\n"
              "\t<StageIndex>0</StageIndex>\r\n\t<Extra>x</Extra>\r\n</data>");
    // The test chooses no slot, so it relies on slot 0 being the current one after the fixture has
    // started the data.
    ASSERT_TRUE(DataManager::LoadGame());
    EXPECT_EQ(DataManager::CurrentStageOnMap, "s03");
    EXPECT_EQ(DataManager::GameLevel.Level, "normal");
    EXPECT_EQ(DataManager::PlayerStatus->BaseHP, 130);
    EXPECT_EQ(DataManager::PlayerStatus->Speed, 1.1f);
    EXPECT_EQ(EquipKeys(*DataManager::PlayerStatus), std::vector<std::string>{"wood_sword"});
    EXPECT_EQ(DataManager::PlayerData->Gold.Get(), 77);
    EXPECT_EQ(DataManager::PlayerData->EquipItems.size(), 1u);
    // The XML comment inside vars is passed over and only the two elements count. flag has no val
    // attribute, which reads as no value, not as an empty string.
    EXPECT_EQ(DataManager::Vars->Count(), 2);
    EXPECT_EQ(DataManager::Vars->Get("challenge_sisyo"), "2");
    EXPECT_EQ(DataManager::Vars->Get("flag"), std::nullopt);
    // A number out of range is corrected and the load goes on, whereas a text that is no number,
    // such as twelve, makes the whole load fail.
    EXPECT_EQ(DataManager::StageIndex->Get(), 1);  // clamped to the range
}

TEST_F(SaveTest, MissingElementsLeaveTheirStateAndOnlyTheProgressIsReset) {
    MakeGame();
    PutStored("save1.dat", "<data><StageIndex>5</StageIndex></data>");
    // Kept to compare addresses: without a player element the status object must be left in place,
    // not rebuilt with equal values.
    auto* player = DataManager::PlayerStatus.get();
    ASSERT_TRUE(DataManager::LoadGame());
    EXPECT_EQ(DataManager::StageIndex->Get(), 5);
    EXPECT_EQ(DataManager::CurrentStageOnMap, "s07");
    EXPECT_EQ(DataManager::GameLevel.Level, "normal") << "a slot without a level plays on normal";
    EXPECT_EQ(DataManager::PlayerStatus.get(), player);
    EXPECT_EQ(DataManager::Vars->Count(), 4);
    // Gold falls from 1234 to 0 although the file says nothing about it. Loading resets the
    // progress record, while the stage name, the player and the variables stay as they were when
    // their elements are absent.
    EXPECT_EQ(DataManager::PlayerData->Gold.Get(), 0);
    EXPECT_TRUE(DataManager::PlayerData->EquipItems.empty());
}

// Without a level every enemy would have the all-zero rates (0 HP): normal, a warning, and the
// next save writes the level.
TEST_F(SaveTest, ASlotWithoutALevelLoadsOnNormalAndSavesIt) {
    // Puts the game on hard first, so normal afterwards can come only from the load and not from
    // the state before it.
    MakeGame();
    PutStored("save1.dat", "<data><StageIndex>5</StageIndex></data>");
    ASSERT_TRUE(DataManager::LoadGame());
    EXPECT_EQ(DataManager::GameLevel.Level, "normal");
    EXPECT_FLOAT_EQ(DataManager::GameLevel.HP_Rate, 1.1f);
    EXPECT_TRUE(Engine::Log::Contains("no GameLevel", Engine::LogLevel::Warning));
    ASSERT_TRUE(DataManager::SaveGame());
    EXPECT_NE(ReadPlain("save1.dat").find("<GameLevel>normal</GameLevel>"), std::string::npos);
}

TEST_F(SaveTest, BadContentChangesNothingButTheProgressRecord) {
    std::string many_vars = "<vars>";
    // Counting from 0 to 200 inclusive makes 201 names, more than the table accepts.
    for (int i = 0; i <= 200; ++i) many_vars += "<v" + std::to_string(i) + "/>";
    many_vars += "</vars>";
    // Each text is well-formed XML, so the parser accepts it and the refusal must come from
    // reading the values. Gold shows how strict that is: 1e3 is refused because it is not written
    // as a plain whole number.
    const std::pair<const char*, std::string> cases[] = {
        {"difficulty", "<GameLevel>extreme</GameLevel>"},
        {"stage index", "<StageIndex>twelve</StageIndex>"},
        {"gold", "<playerData><Gold>1e3</Gold></playerData>"},
        {"owned twice", "<playerData><EquipItems><item>a</item><item>a</item></EquipItems></playerData>"},
        {"unknown equipment", "<player key=\"c001\"><Equip><item>no_such_item</item></Equip></player>"},
        {"player without key", "<player><HP>1</HP></player>"},
        {"too many variables", many_vars},
    };
    ExpectError("LoadGame(1)");
    for (const auto& [what, bad] : cases) {
        // Run again for every case, because the failed load of the case before has reset the
        // progress record.
        MakeGame();
        auto* player = DataManager::PlayerStatus.get();
        // Good elements first: they must not be taken over either.
        PutStored("save1.dat", "<data><CurrentStageOnMap>s99</CurrentStageOnMap><GameLevel>easy</GameLevel>"
                               "<StageIndex>3</StageIndex><vars><x val=\"1\"/></vars>"
                               "<playerData><Gold>5</Gold></playerData>" + bad + "</data>");
        EXPECT_FALSE(DataManager::LoadGame()) << what;
        // s07, hard and 12 are the values of MakeGame. A loader that applied elements while
        // reading would already have s99, easy and 3 in place when it met the fault.
        EXPECT_EQ(DataManager::CurrentStageOnMap, "s07") << what;
        EXPECT_EQ(DataManager::GameLevel.Level, "hard") << what;
        EXPECT_EQ(DataManager::StageIndex->Get(), 12) << what;
        EXPECT_EQ(DataManager::PlayerStatus.get(), player) << what;
        EXPECT_EQ(DataManager::Vars->Count(), 4) << what;
        // Neither 1234 nor the 5 from the file: the record is reset even when the load fails, and
        // the good Gold ahead of the fault is not taken over.
        EXPECT_EQ(DataManager::PlayerData->Gold.Get(), 0) << what;
        EXPECT_TRUE(DataManager::PlayerData->EquipItems.empty()) << what;
        // Empties the table so that the count of 4 in the next round speaks for that round's
        // MakeGame alone.
        DataManager::Vars->Clear();
    }
}

TEST_F(SaveTest, AFileOfAnotherKeyLoadsAsNone) {
    MakeGame();
    ASSERT_TRUE(DataManager::SaveGame());
    // The account setting decides the key. The slot on disk stays as it was, but from here on it
    // deciphers to something that is not XML.
    Lib::Settings::Set("account", "otherAcct01");
    Scramble();
    DataManager::PlayerData->Gold.Set(50);
    EXPECT_FALSE(DataManager::LoadGame());
    EXPECT_TRUE(Engine::Log::Contains("LoadSaveXml(1) ", Engine::LogLevel::Warning));
    EXPECT_EQ(DataManager::PlayerData->Gold.Get(), 0);
    // The value from Scramble: as with bad content, a slot that cannot be read resets the progress
    // record and leaves the rest of the game alone.
    EXPECT_EQ(DataManager::CurrentStageOnMap, "elsewhere");
    EXPECT_EQ(DataManager::LoadSaveXml(1), nullptr);

    // And the system file of the old key is no longer read either.
    DataManager::_ResetStatics();
    DataManager::Init();
    EXPECT_TRUE(Engine::Log::Contains("system data load failed!", Engine::LogLevel::Info));

    // With the default key back, the same file loads with its first contents, so the refused loads
    // did not alter or move it. The slot is chosen again because the statics were reset in
    // between.
    Lib::Settings::Reset();
    DataManager::SaveSlot = 1;
    EXPECT_TRUE(DataManager::LoadGame());
    EXPECT_EQ(DataManager::PlayerData->Gold.Get(), 1234);
}

TEST_F(SaveTest, MissingEmptyOrDamagedSlotsLoadAsNone) {
    DataManager::SaveSlot = 2;
    EXPECT_FALSE(DataManager::LoadGame());
    PutStored("save2.dat", "");
    EXPECT_FALSE(DataManager::LoadGame());
    // The key is right and the text parses, but there is no root element to read from.
    PutStored("save2.dat", "<!-- nothing -->");
    EXPECT_FALSE(DataManager::LoadGame());
    // Deep nesting is refused before anything recurses through it.
    std::string deep;
    // Opening and closing tags match, 100000 of each around one x, so the depth alone is the
    // reason for the refusal.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    deep += "x";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    PutStored("save2.dat", "<data><CurrentStageOnMap>" + deep + "</CurrentStageOnMap></data>");
    EXPECT_FALSE(DataManager::LoadGame());
    EXPECT_TRUE(Engine::Log::Contains("nested too deeply", Engine::LogLevel::Warning));
    EXPECT_TRUE(Engine::Log::Contains("LoadSaveXml(2) ", Engine::LogLevel::Warning));
}

TEST_F(SaveTest, AnUnreadableSlotIsMovedAsideBeforeItIsReplaced) {
    MakeGame();
    // The key is right but the XML is cut off, so the file cannot be read as a save. The last
    // store in this test covers the other cause, a different key.
    PutStored("save1.dat", "<data><broken>");
    ASSERT_TRUE(DataManager::SaveGame());
    EXPECT_EQ(ReadPlain("save1.dat.unreadable"), "<data><broken>");
    EXPECT_TRUE(Engine::Log::Contains("kept as " + InData("save1.dat.unreadable"), Engine::LogLevel::Warning));
    EXPECT_TRUE(DataManager::LoadGame());

    // A readable slot is simply replaced; a later unreadable one replaces the older copy.
    ASSERT_TRUE(DataManager::SaveGame());
    // The slot replaced here was the readable one written by the first save, so nothing new was
    // put aside and the copy still has its old text.
    EXPECT_EQ(ReadPlain("save1.dat.unreadable"), "<data><broken>");
    PutStored("save1.dat", "<other>", "otherAcct01");
    ASSERT_TRUE(DataManager::SaveGame());
    // The newest copy takes the name without a number. It is enciphered with the other key while
    // ReadPlain uses the default one, so the test can say only that the contents changed, not what
    // they are.
    EXPECT_NE(ReadPlain("save1.dat.unreadable"), "<data><broken>");
    EXPECT_TRUE(DataManager::LoadGame());
}

TEST_F(SaveTest, AWriteFailingAtAnyByteLeavesTheOldSaveWhole) {
    MakeGame();
    ASSERT_TRUE(DataManager::SaveGame());
    const size_t size = Engine::Platform::ReadFile(InData("save1.dat"))->size();
    // The loop below makes one attempt per byte, so a tiny file would let the test pass after
    // hardly any attempts.
    ASSERT_GT(size, 500u);
    // Makes the new save differ from the one on disk: 1234 in the file means the old save, 999999
    // the new one.
    DataManager::PlayerData->Gold.Set(999999);
    ExpectError("SaveGame: ");
    ExpectError("_SaveSysData: ");

    size_t budget = 0;
    // Stands in for the system's write. budget is the number of bytes the disk still takes; once
    // it is used up, each further write fails as on a full disk, including those for the system
    // file.
    Engine::Platform::SetWriteHook([&budget](int fd, const void* data, size_t n) -> ssize_t {
        if (budget == 0) {
            errno = ENOSPC;
            return -1;
        }
        // Short writes on the way, like a disk filling up.
        ssize_t done = ::write(fd, data, std::min({n, budget, size_t(7)}));
        if (done > 0) budget -= size_t(done);
        return done;
    });
    // The slot is written before the system file, and its new gold text is two digits longer than
    // the old one. A budget below the old size therefore always runs out inside the slot, never
    // after it.
    for (size_t offset = 0; offset < size; ++offset) {
        budget = offset;
        ASSERT_FALSE(DataManager::SaveGame()) << offset;
        DataManager::PlayerData->Gold.Set(999999);
        // Looks at the file without LoadGame, which would put 1234 back into PlayerData and make
        // the next round save the same gold that is already stored.
        auto doc = DataManager::LoadSaveXml(1);
        ASSERT_TRUE(doc) << offset;
        ASSERT_EQ(doc->child("data").child("playerData").child("Gold").text().as_string(), std::string("1234"))
            << offset;
    }
    Engine::Platform::SetWriteHook(nullptr);
    ASSERT_TRUE(DataManager::LoadGame());
    EXPECT_EQ(DataManager::PlayerData->Gold.Get(), 1234);
    // More than 500 failed saves have run by now; a temporary file left behind by one of them
    // would show up here.
    for (const auto& entry : std::filesystem::directory_iterator(DataDir())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST_F(SaveTest, AFailedSlotWriteIsReportedAndTheSystemFileStillWritten) {
    MakeGame();
    DataManager::MaxComboCount = 321;
    int calls = 0;
    // Only the first write fails, and it belongs to the slot because SaveGame writes that first.
    // Later calls reach the real write, so the system file gets through.
    Engine::Platform::SetWriteHook([&calls](int fd, const void* data, size_t n) -> ssize_t {
        if (calls++ == 0) {
            errno = EIO;
            return -1;
        }
        return ::write(fd, data, n);
    });
    ExpectError("SaveGame: ");
    EXPECT_FALSE(DataManager::SaveGame());
    // This slot was never saved before, so the failed write must not leave a file, not even a
    // partial one, under its name.
    EXPECT_FALSE(DataManager::IsSaveSlot(1));
    // The result of SaveGame is false because of the slot, yet the combo count set above has
    // reached the disk.
    EXPECT_NE(ReadPlain("sys.dat").find("<MaxComboCount>321</MaxComboCount>"), std::string::npos);
}

TEST_F(SaveTest, AVariableNameThatCannotBeStoredFailsTheSave) {
    MakeGame();
    ASSERT_TRUE(DataManager::SaveGame());
    const auto before = Engine::Platform::ReadFile(InData("save1.dat"));
    ExpectError("cannot be stored");
    // A variable's name becomes an XML element name, which cannot contain a space, start with a
    // digit or be empty. The colon is set apart for namespace prefixes.
    for (const char* name : {"two words", "1st", "a:b", ""}) {
        DataManager::Vars->Add(name, "1");
        EXPECT_FALSE(DataManager::SaveGame()) << name;
        // Taken out again so that the next name is the only fault in its round.
        DataManager::Vars->Remove(name);
    }
    // The same bytes as before the four attempts: a name that cannot be stored stops the save
    // before the old file is replaced.
    EXPECT_EQ(Engine::Platform::ReadFile(InData("save1.dat")), before);
}

TEST_F(SaveTest, LoadVarsReplacesTheTableWholeOrNotAtAll) {
    auto* table = DataManager::Vars.get();
    DataManager::Vars->Add("old", "1");
    pugi::xml_document doc;
    // pugixml drops comments by default. parse_comments keeps this one as a node, so LoadVars has
    // to pass over it by itself.
    doc.load_string("<r><!-- c --><a val=\"x\"/><b/><a val=\"y\"/></r>", pugi::parse_default | pugi::parse_comments);
    DataManager::LoadVars(doc.document_element());
    // The table is refilled in place, so a pointer taken before the load still leads to the
    // current variables.
    EXPECT_EQ(DataManager::Vars.get(), table);
    // Three elements but two names: the second a overwrites the first, and old is gone. A repeated
    // key in the system file is treated as a fault instead.
    EXPECT_EQ(DataManager::Vars->Count(), 2);
    EXPECT_EQ(DataManager::Vars->Get("a"), "y");
    EXPECT_EQ(DataManager::Vars->Get("b"), std::nullopt);
    EXPECT_TRUE(DataManager::Vars->ContainsKey("b"));

    std::string many = "<r>";
    for (int i = 0; i <= 200; ++i) many += "<v" + std::to_string(i) + "/>";
    doc.load_string((many + "</r>").c_str());
    EXPECT_THROW(DataManager::LoadVars(doc.document_element()), Core::GameException);
    // Still the two entries of the first load: nothing from the refused list of 201 has got into
    // the table.
    EXPECT_EQ(DataManager::Vars->Count(), 2);
    EXPECT_EQ(DataManager::Vars->Get("a"), "y");
}

// ---- the system file

TEST_F(SaveTest, FirstStartHasNoSystemData) {
    EXPECT_EQ(DataManager::TotalPlayTime, 0u);
    EXPECT_EQ(DataManager::MaxComboCount, 0);
    EXPECT_TRUE(DataManager::_SysDB.empty());
    for (const auto& entry : DataManager::Achievements->_List) EXPECT_FALSE(entry.second) << entry.first;
    // A system file that does not exist is an ordinary first start and is not reported; the
    // message is for a file that is there but cannot be read through.
    EXPECT_FALSE(Engine::Log::Contains("system data load failed!"));
}

TEST_F(SaveTest, SystemFileRoundTrip) {
    DataManager::TotalPlayTime = 7200;
    DataManager::MaxComboCount = 57;
    // several keys, one set twice: the stored order is the order of first addition
    for (const char* key : {"zeta", "tutorial", "alpha", "volume", "mid"}) DataManager::SetSysDB(key, "x");
    // Setting a key that exists changes its value and keeps its place, so tutorial stays second
    // and volume fourth in the table compared below.
    DataManager::SetSysDB("tutorial", "done");
    DataManager::SetSysDB("volume", "0.5");
    // Unlocks an entry other than the first and remembers its id, so the last check can tell that
    // the flag came back on the same achievement and on no other.
    DataManager::Achievements->_List[1].second = true;
    const std::string unlocked = DataManager::Achievements->_List[1].first;
    ASSERT_TRUE(DataManager::_SaveSysData());

    // Drops the values in memory, so what Init shows next has to come from sys.dat.
    DataManager::_ResetStatics();
    DataManager::Init();
    EXPECT_EQ(DataManager::TotalPlayTime, 7200u);
    EXPECT_EQ(DataManager::MaxComboCount, 57);
    EXPECT_EQ(DataManager::GetSysDB("tutorial"), "done");
    EXPECT_EQ(DataManager::GetSysDB("volume"), "0.5");
    EXPECT_EQ(DataManager::_SysDB, (DataManager::SysTable{
                                       {"zeta", "x"}, {"tutorial", "done"}, {"alpha", "x"}, {"volume", "0.5"}, {"mid", "x"}}));
    for (const auto& [id, flag] : DataManager::Achievements->_List) EXPECT_EQ(flag, id == unlocked) << id;
}

TEST_F(SaveTest, StoredPlayTimeTexts) {
    // Spaces around the number are accepted, but a sign, a trailing letter or an empty text is
    // not. The largest 64-bit value still reads as itself; one more no longer fits and counts as
    // 0.
    const std::pair<const char*, unsigned long long> cases[] = {
        {"0", 0},
        {" 3600 ", 3600},
        {"18446744073709551615", kULongMax},
        {"18446744073709551616", 0},  // too large: counted as nothing, not as everything
        {"-5", 0},
        {"12h", 0},
        {"", 0},
    };
    for (const auto& [text, expected] : cases) {
        PutStored("sys.dat", std::string("<data><TotalPlayTime>") + text +
                                 "</TotalPlayTime><MaxComboCount>8</MaxComboCount></data>");
        DataManager::_ResetStatics();
        DataManager::Init();
        EXPECT_EQ(DataManager::TotalPlayTime, expected) << text;
        EXPECT_EQ(DataManager::MaxComboCount, 8) << text;  // the reading goes on
        if (expected == 0) {
            // A refused text must not unlock anything. Wrapped to unsigned, -5 would be
            // 18446744073709551611 seconds, far beyond a play-time goal.
            EXPECT_TRUE(DataManager::Achievements->Check().empty()) << text;
        }
    }
}

TEST_F(SaveTest, BadSystemContentStopsTheReadingWhereItIs) {
    const std::pair<const char*, const char*> cases[] = {
        {"repeated key",
         "<SysDB><item key=\"a\" val=\"1\"/><item key=\"b\" val=\"2\"/><item key=\"a\" val=\"3\"/></SysDB>"},
        {"achievement flag", "<Achievements><item key=\"combo_10\" val=\"maybe\"/></Achievements>"
                             "<SysDB><item key=\"a\" val=\"1\"/><item key=\"b\" val=\"2\"/></SysDB>"},
        {"combo count", "<MaxComboCount>lots</MaxComboCount>"},
    };
    for (const auto& [what, body] : cases) {
        // The fault sits between two good elements, so the 60 shows what was read before it and
        // the 9 whether reading went on after it.
        PutStored("sys.dat", std::string("<data><TotalPlayTime>60</TotalPlayTime>") + body +
                                 "<MaxComboCount>9</MaxComboCount></data>");
        DataManager::_ResetStatics();
        // Clears the messages of the case before; otherwise its failure line would satisfy the
        // check for this one.
        Engine::Log::ClearEntries();
        DataManager::Init();
        EXPECT_TRUE(Engine::Log::Contains("system data load failed!", Engine::LogLevel::Info)) << what;
        EXPECT_EQ(DataManager::TotalPlayTime, 60u) << what;   // read before the fault
        // In the combo count case the body brings a MaxComboCount of its own, and 0 shows that the
        // good 9 after it is not used as a second chance.
        EXPECT_EQ(DataManager::MaxComboCount, 0) << what;     // after it: not read
        ASSERT_TRUE(DataManager::Achievements) << what;       // start-up went on
        EXPECT_FALSE(DataManager::_MsgDB.empty()) << what;
    }
}

TEST_F(SaveTest, ARepeatedSystemKeyKeepsTheEarlierItems) {
    PutStored("sys.dat", "<data><SysDB><item key=\"a\" val=\"1\"/><item key=\"b\" val=\"2\"/>"
                         "<item key=\"a\" val=\"3\"/><item key=\"c\" val=\"4\"/></SysDB>"
                         "<MaxComboCount>9</MaxComboCount></data>");
    DataManager::_ResetStatics();
    DataManager::Init();
    EXPECT_TRUE(Engine::Log::Contains("system data load failed!", Engine::LogLevel::Info));
    // The first a keeps its 1, b was read before the repeat and stays, and c comes after it and is
    // never reached.
    EXPECT_EQ(DataManager::_SysDB, (DataManager::SysTable{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(DataManager::MaxComboCount, 0);
}

TEST_F(SaveTest, AnUnreadableSystemFileIsMovedAsideBeforeItIsReplaced) {
    // Both the key and the XML are wrong, so nothing of the old file can be taken over into the
    // new one.
    PutStored("sys.dat", "<data><TotalPlayTime>", "otherAcct01");
    DataManager::_ResetStatics();
    DataManager::Init();
    EXPECT_TRUE(Engine::Log::Contains("system data load failed!", Engine::LogLevel::Info));
    ASSERT_TRUE(DataManager::_SaveSysData());
    EXPECT_TRUE(Engine::Platform::Exists(InData("sys.dat.unreadable")));
    EXPECT_NE(ReadPlain("sys.dat").find("<TotalPlayTime>0</TotalPlayTime>"), std::string::npos);
}

TEST_F(SaveTest, PlayTimeAddsOnlyTheTimeSinceThePreviousWrite) {
    RunSeconds(2.5f);
    ASSERT_TRUE(DataManager::_SaveSysData());
    // Only whole seconds are counted: 2.5 gives 2, and the half second is not lost but counts
    // towards the next write.
    EXPECT_EQ(DataManager::TotalPlayTime, 2u);
    RunSeconds(1.0f);  // 3.5 s since start: one more whole second
    EXPECT_TRUE(DataManager::SaveGame());
    // Adding the full time since the start at every write would give 2 + 3 = 5 here; only the
    // second not yet counted may be added. SaveGame counts the time too, since it writes the
    // system file.
    EXPECT_EQ(DataManager::TotalPlayTime, 3u);
    ASSERT_TRUE(DataManager::_SaveSysData());
    // No time has passed since SaveGame, so a second write straight after it adds nothing.
    EXPECT_EQ(DataManager::TotalPlayTime, 3u);

    DataManager::TotalPlayTime = kULongMax - 1;
    RunSeconds(3.0f);
    ASSERT_TRUE(DataManager::_SaveSysData());
    // The 3 new seconds would carry the counter past its top and wrap it round to 1; it stops at
    // the largest value instead.
    EXPECT_EQ(DataManager::TotalPlayTime, kULongMax);
}

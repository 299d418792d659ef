/*
 * Feeds small XML texts to the readers for character status, equipment, skills and motions, then
 * checks the parsed fields, the errors and what stays cached. A test stores its text with Put
 * before asking for the key, because a record that was read successfully may be answered from the
 * cache afterwards. The readers fail in different ways: a status read catches its errors and gives
 * null, equipment and skill reads throw, and a motion read gives null for a missing file but
 * throws for bad content. Status records are handed out as separate copies, while equipment and
 * motion records are shared objects.
 */
#include "DataFixture.h"
#include "framework/debug/DLog.h"
#include "framework/GameException.h"
#include "stage/fighters/Skills.h"

using Core::DataManager;
using Chraracter::Item::EquipItem;

class StatusTest : public DataTest {};

TEST_F(StatusTest, EmptyFileGivesConstructorDefaults) {
    // The name of the root element does not matter, and each item that is absent keeps its
    // constructor value.
    Put("data/status/t_empty", "<anything/>");
    auto s = DataManager::GetChrStatus("t_empty", false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Key, "t_empty");
    // Without a Name element the name is unset, not an empty string.
    EXPECT_FALSE(s->Name);
    EXPECT_EQ(s->Type, Chraracter::ChrType::Chr);
    EXPECT_EQ(s->BaseHP, 0);
    EXPECT_EQ(s->ColWeight, 1.0f);
    EXPECT_TRUE(s->IsCollision);
    EXPECT_TRUE(s->IsShadow);
    EXPECT_TRUE(s->IsAIFollow);
    EXPECT_FALSE(s->IsDamageNoWait);
    EXPECT_EQ(s->DedEff, "ded_p");
    EXPECT_EQ(s->DedEffSound, "don20");
    EXPECT_EQ(s->Group, Chraracter::ChrStatus::GROUP_ENEMY);
    EXPECT_EQ(s->DropItemCountMin, 0);
    EXPECT_EQ(s->DropItemCountMax, 0);
    EXPECT_EQ(s->Skill, Chraracter::SkillStatus{});
}

// The text mixes accepted spellings with near misses. Numbers may have blanks around them, a plus
// sign or an exponent, and booleans may be in upper or mixed case, but element names must match
// exactly.
TEST_F(StatusTest, ReadsEveryItemByCaseSensitiveName) {
    Put("data/status/t_full", R"(<chr>
        <Name> Fire <!-- not part of the name -->Knight </Name>
        <Type>MapObj</Type>
        <HP> 120 </HP><MP>+30</MP><Atk>15</Atk><Def>-2</Def><Exp>7</Exp><NextExp>100</NextExp>
        <Speed>1.5</Speed><AnimSpeed>0.9</AnimSpeed><Scale>1e0</Scale><ColWeight>2</ColWeight>
        <DamageSkillRate>0.25</DamageSkillRate><DedSkillRate>0.5</DedSkillRate>
        <IsCollision>FALSE</IsCollision><IsShadow>false</IsShadow><IsDamageNoWait>True</IsDamageNoWait>
        <IsAIFollow>false</IsAIFollow>
        <ModelPath>chr/c001</ModelPath><MotPath>c001</MotPath><AI>slime</AI>
        <DedEff>ded_x</DedEff><DedEffSound>bang</DedEffSound>
        <Rect w="0.4" h="0.8"/>
        <hp>999</hp>
        <Skill><Default>wrong_case</Default></Skill>
        <skill><Default>punch</Default><Special1>fire_ground</Special1><Nonsense>x</Nonsense></skill>
        <Event><Other>x</Other><Defeat>onBossDown</Defeat></Event>
    </chr>)");
    auto s = DataManager::GetChrStatus("t_full", false);
    ASSERT_TRUE(s);
    // Text is not trimmed, and the pieces on both sides of the XML comment are joined: " Fire "
    // and "Knight " give " Fire Knight ".
    EXPECT_EQ(s->Name, " Fire Knight ");
    EXPECT_EQ(s->Type, Chraracter::ChrType::MapObj);
    // The later lower-case hp element with 999 is a different name and does not overwrite this.
    EXPECT_EQ(s->BaseHP, 120);
    EXPECT_EQ(s->BaseMP, 30);
    EXPECT_EQ(s->BaseAtk, 15);
    EXPECT_EQ(s->BaseDef, -2);
    EXPECT_EQ(s->HP, 0);  // current values are the fighter's to set
    EXPECT_EQ(s->HPMax, 0);
    EXPECT_EQ(s->Exp, 7);
    EXPECT_EQ(s->NextExp, 100);
    EXPECT_FLOAT_EQ(s->Speed, 1.5f);
    EXPECT_FLOAT_EQ(s->AnimSpeed, 0.9f);
    EXPECT_FLOAT_EQ(s->Scale, 1.0f);
    EXPECT_FLOAT_EQ(s->ColWeight, 2.0f);
    EXPECT_FLOAT_EQ(s->DamageSkillRate, 0.25f);
    EXPECT_FLOAT_EQ(s->DedSkillRate, 0.5f);
    EXPECT_FALSE(s->IsCollision);
    EXPECT_FALSE(s->IsShadow);
    EXPECT_TRUE(s->IsDamageNoWait);
    EXPECT_FALSE(s->IsAIFollow);
    EXPECT_EQ(s->ModelPath, "chr/c001");
    EXPECT_EQ(s->MotPath, "c001");
    EXPECT_EQ(s->AIKey, "slime");
    EXPECT_EQ(s->DedEff, "ded_x");
    EXPECT_EQ(s->DedEffSound, "bang");
    // The file gives just width and height; the origin stays at zero.
    EXPECT_EQ(s->Rect, Engine::Rect(0, 0, 0.4f, 0.8f));
    // The set comes from the lower-case skill element. The capitalised Skill before it is skipped,
    // and so is the unknown entry Nonsense.
    EXPECT_EQ(s->Skill.Default, "punch");
    EXPECT_EQ(s->Skill.Special1, "fire_ground");
    EXPECT_FALSE(s->Skill.Special2);
    EXPECT_FALSE(s->Skill.Ded);
    EXPECT_EQ(s->Events.Defeat, "onBossDown");
}

// The sets are not merged: Default and Damage from the first element are gone, although the second
// does not mention them.
TEST_F(StatusTest, ASecondSkillElementReplacesTheWholeSet) {
    Put("data/status/t_skill2", R"(<c><skill><Default>a</Default><Damage>d</Damage></skill>
        <skill><Special2>b</Special2></skill></c>)");
    auto s = DataManager::GetChrStatus("t_skill2", false);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->Skill.Default);
    EXPECT_FALSE(s->Skill.Damage);
    EXPECT_EQ(s->Skill.Special2, "b");
}

// No DropItem element gives 0 to 0, while one without a count gives 1 to 1. The limit of 100 is
// itself accepted. Above it both counts become 0, but the entries are still read, so the last row
// keeps its one entry.
TEST_F(StatusTest, DropCounts) {
    struct Case { const char* body; int min, max; size_t entries; };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"<DropItem/>", 1, 1, 0},
        {R"(<DropItem count="2-4"><i key="coin" rate="50"/><!-- rare --><i key="gem" rate="5"/></DropItem>)", 2, 4, 2},
        {R"(<DropItem count="100-100"><i key="coin" rate="50"/></DropItem>)", 100, 100, 1},
        // above the bound: no attempts at all, and a warning naming the file
        {R"(<DropItem count="1-20000000"><i key="coin" rate="50"/></DropItem>)", 0, 0, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string key = Numbered("t_drop", n++);
        Put("data/status/" + key, std::string("<c>") + c.body + "</c>");
        // Each row must be judged by its own warnings, not by those of a row before it.
        Engine::Log::ClearEntries();
        auto s = DataManager::GetChrStatus(key, false);
        ASSERT_TRUE(s) << c.body;
        EXPECT_EQ(s->DropItemCountMin, c.min) << c.body;
        EXPECT_EQ(s->DropItemCountMax, c.max) << c.body;
        EXPECT_EQ(s->DropItems->size(), c.entries) << c.body;
        const bool refused = Engine::Log::Contains("data/status/" + key + " (offset", Engine::LogLevel::Warning) &&
                             Engine::Log::Contains("count 20000000 is above 100: refused", Engine::LogLevel::Warning);
        // A maximum of 0 with entries present occurs just in the refused row. The first row also
        // has 0, but no entries and no warning.
        EXPECT_EQ(refused, c.max == 0 && c.entries > 0) << c.body;
    }
    // Numbering starts at 0, so this is the third row, the one with coin and gem. The XML comment
    // between them takes no place in the list.
    auto s = DataManager::GetChrStatus("t_drop2", false);
    EXPECT_EQ((*s->DropItems)[1], (Chraracter::Item::DropItemStatus{"gem", 5}));
}

TEST_F(StatusTest, AFailedReadTracesGivesNullAndIsReadAgain) {
    // The trace is static, so an old message is dropped first; otherwise the check below could
    // pass on a leftover.
    DDebug::DLog::Msg.reset();
    Put("data/status/t_bad", "<c><Type>Boss</Type></c>");
    EXPECT_EQ(DataManager::GetChrStatus("t_bad", false), nullptr);
    ASSERT_TRUE(DDebug::DLog::Msg);
    EXPECT_NE(DDebug::DLog::Msg->find("t_bad\nChr.Type Boss unknown!"), std::string::npos) << *DDebug::DLog::Msg;

    // The failure was not remembered, so the corrected text is read under the same key.
    Put("data/status/t_bad", "<c><Type>Chr</Type></c>");
    EXPECT_NE(DataManager::GetChrStatus("t_bad", false), nullptr);
    DDebug::DLog::Msg.reset();
}

// Bad values, missing attributes, an unknown equipment key and broken XML all end as null. Even
// the equipment error, which its own reader throws, does not get past the status reader.
TEST_F(StatusTest, EveryReadErrorIsCaught) {
    const char* bodies[] = {
        "<c><HP>ten</HP></c>",                   // value that does not parse
        "<c><Rect w=\"1\"/></c>",                 // required attribute
        "<c><DropItem count=\"3\"/></c>",         // one part of the count
        "<c><DropItem><i key=\"a\"/></DropItem></c>",
        "<c><Equip><e>t_no_such_equip</e></Equip></c>",
        "<c><HP>1</HP>",                          // malformed XML
    };
    int n = 0;
    for (const char* body : bodies) {
        std::string key = Numbered("t_err", n++);
        Put("data/status/" + key, body);
        EXPECT_EQ(DataManager::GetChrStatus(key, false), nullptr) << body;
    }
    EXPECT_EQ(DataManager::GetChrStatus("t_missing", false), nullptr);
    // No failed read may leave an entry behind, or later calls would get a half-filled record.
    EXPECT_TRUE(DataManager::_ChrStatusDB.empty());
    DDebug::DLog::Msg.reset();
}

// Two copies have lists of their own, but the entries point to the same equipment objects.
// Changing a list is therefore private to one copy, while changing an item would reach every
// holder, which is why the items are const.
TEST_F(StatusTest, CopiesOwnTheirListOfSharedEquipment) {
    Put("data/equip/t_sword", "<e><Type>weapon</Type></e>");
    Put("data/equip/t_cap", "<e><Type>helmet</Type></e>");
    Put("data/equip/t_axe", "<e><Type>weapon</Type></e>");
    Put("data/status/t_eq", R"(<c><Equip><a>t_sword</a><b>t_cap</b></Equip><DropItem/><HP>50</HP></c>)");
    auto a = DataManager::GetChrStatus("t_eq", false);
    auto b = DataManager::GetChrStatus("t_eq", false);
    auto deep = DataManager::GetChrStatus("t_eq", true);
    ASSERT_TRUE(a && b && deep);
    EXPECT_NE(a, b);
    EXPECT_NE(&a->Equips, &b->Equips);
    EXPECT_EQ(a->Equips, b->Equips);  // same item objects
    EXPECT_EQ(a->Equips[0], DataManager::GetEquipItem("t_sword"));
    EXPECT_EQ(a->DropItems, b->DropItems);  // one drop table

    // Equipping one enemy must not reach the cached record nor a later copy.
    EXPECT_TRUE(a->Equip(DataManager::GetEquipItem("t_axe")));
    a->BaseHP = 1;
    auto later = DataManager::GetChrStatus("t_eq", false);
    ASSERT_EQ(later->Equips.size(), 2u);
    EXPECT_EQ(later->Equips[0]->Key, "t_sword");
    EXPECT_EQ(later->BaseHP, 50);
    EXPECT_EQ(deep->Equips.size(), 2u);
}

// Equip returns true when the item is put on and false when the same item was worn and is taken
// off. An item of a type already worn replaces the old one.
TEST_F(StatusTest, EquipTogglesAndReplacesByType) {
    Put("data/equip/t_s1", "<e><Type>weapon</Type></e>");
    Put("data/equip/t_s2", "<e><Type>weapon</Type></e>");
    Put("data/equip/t_h", "<e><Type>helmet</Type></e>");
    Chraracter::ChrStatus s("x");
    auto s1 = DataManager::GetEquipItem("t_s1"), s2 = DataManager::GetEquipItem("t_s2"),
         h = DataManager::GetEquipItem("t_h");
    EXPECT_TRUE(s.Equip(s1));
    EXPECT_TRUE(s.Equip(h));
    EXPECT_TRUE(s.Equip(s2));
    // The replaced weapon is removed and the new one goes to the end, so the helmet has moved to
    // the front.
    EXPECT_EQ(s.Equips, (std::vector<std::shared_ptr<const EquipItem>>{h, s2}));
    EXPECT_FALSE(s.Equip(s2));
    EXPECT_EQ(s.Equips, (std::vector<std::shared_ptr<const EquipItem>>{h}));
    EXPECT_EQ(s.GetEquipedItem(EquipItem::TYPE_HELMET), h);
    // Taking the weapon off left nothing of that type, which is answered with null.
    EXPECT_EQ(s.GetEquipedItem(EquipItem::TYPE_WEAPON), nullptr);
}

TEST_F(StatusTest, CloneCopiesEverythingButTheDrawnLevel) {
    Chraracter::ChrStatus s("k");
    s.HP = 5; s.MP = 2.5f; s.EnemyDummyLevel = 9; s.Skill.Land = "land"; s.Events.Defeat = "f";
    auto c = s.Clone(false);
    EXPECT_EQ(c->Key, "k");
    EXPECT_EQ(c->HP, 5);
    EXPECT_EQ(c->MP, 2.5f);
    EXPECT_EQ(c->Skill.Land, "land");
    EXPECT_EQ(c->Events.Defeat, "f");
    // The level of 9 is not carried over; the copy starts again at 0, unlike the current HP and
    // MP, which are kept.
    EXPECT_EQ(c->EnemyDummyLevel, 0);
}

class EquipTest : public DataTest {};

TEST_F(EquipTest, ReadsTheTable) {
    Put("data/equip/t_full", R"(<e><Name>Blade</Name><Type>throw</Type><HP>1</HP><MP>2</MP><Atk>3</Atk>
        <Def>4</Def><NeedLevel>5</NeedLevel><Gold>100</Gold><Skill><Special5>star</Special5></Skill>
        <Model><m model="w/blade" attach="hand_r" scale="1.5"/><!-- spare --><m model="w/gem" attach="hand_l" scale="0.5"/></Model>
        </e>)");
    auto e = DataManager::GetEquipItem("t_full");
    EXPECT_EQ(e->Key, "t_full");
    EXPECT_EQ(e->Name, "Blade");
    EXPECT_EQ(e->Type, EquipItem::TYPE_THROW);
    EXPECT_EQ(e->HP + e->MP + e->Atk + e->Def, 10);
    EXPECT_EQ(e->NeedLevel, 5);
    EXPECT_EQ(e->Gold, 100);
    EXPECT_EQ(e->Skills.Special5, "star");
    // The three lists run in parallel: index 0 is the blade in hand_r at 1.5, index 1 the gem in
    // hand_l at 0.5. The XML comment between the two entries must not shift them.
    ASSERT_TRUE(e->ModelPath && e->AttachBone && e->ModelScale);
    EXPECT_EQ(*e->ModelPath, (std::vector<std::string>{"w/blade", "w/gem"}));
    EXPECT_EQ(*e->AttachBone, (std::vector<std::string>{"hand_r", "hand_l"}));
    EXPECT_EQ(*e->ModelScale, (std::vector<float>{1.5f, 0.5f}));
    // A second request gives the same object, not an equal copy.
    EXPECT_EQ(DataManager::GetEquipItem("t_full"), e);

    Put("data/equip/t_plain", "<e/>");
    auto plain = DataManager::GetEquipItem("t_plain");
    // An empty element is a valid item. Its type falls back to weapon, and without a Model element
    // the model lists are null, so users must test them before reading.
    EXPECT_EQ(plain->Type, EquipItem::TYPE_WEAPON);
    EXPECT_FALSE(plain->ModelPath);
    EXPECT_FALSE(plain->ModelScale);
}

// The rate is applied when the file is read, and the result is cached with the item. At 0.95 a
// price of 7 becomes 6.65 and is cut to 6. Doubling the rate later leaves that 6 alone, but the
// second item, read for the first time, costs 14.
TEST_F(EquipTest, PriceIsFixedAtFirstRead) {
    Put("data/equip/t_g1", "<e><Gold>7</Gold></e>");
    Put("data/equip/t_g2", "<e><Gold>7</Gold></e>");
    DataManager::PriceRate = 0.95f;
    EXPECT_EQ(DataManager::GetEquipItem("t_g1")->Gold, 6);
    DataManager::PriceRate = 2.0f;
    EXPECT_EQ(DataManager::GetEquipItem("t_g1")->Gold, 6);
    EXPECT_EQ(DataManager::GetEquipItem("t_g2")->Gold, 14);
    Put("data/equip/t_g3", "<e><Gold>2000000000</Gold></e>");
    // Twice 2000000000 does not fit in an int, so the price stops at the largest one.
    EXPECT_EQ(DataManager::GetEquipItem("t_g3")->Gold, 2147483647);
}

// Unlike a status read, an equipment read lets its error through. The second text fails because
// its model entry has no scale.
TEST_F(EquipTest, ErrorsReachTheCallerAndCacheNothing) {
    Put("data/equip/t_bad", "<e><Type>shield</Type></e>");
    try {
        DataManager::GetEquipItem("t_bad");
        FAIL();
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "EquipItem.GetType shield unknown.");
    }
    Put("data/equip/t_bad2", R"(<e><Model><m model="a" attach="b"/></Model></e>)");
    EXPECT_THROW(DataManager::GetEquipItem("t_bad2"), Core::GameException);
    EXPECT_THROW(DataManager::GetEquipItem("t_none"), Core::GameException);
    EXPECT_TRUE(DataManager::_EquipItemDB.empty());
}

TEST(EquipItemGetType, Words) {
    const char* words[] = {"weapon", "helmet", "armor", "arm", "foot", "throw"};
    // The position in the word list is the type number itself, so the order of the words matters.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(EquipItem::GetType(words[i]), i);
    // The words are case sensitive.
    EXPECT_THROW(EquipItem::GetType("Weapon"), Core::GameException);
}

TEST(SkillsGetType, Words) {
    using Chraracter::Skill::Skills;
    // The numbers are not consecutive: ded is 8, and no word here gives 7.
    const std::pair<const char*, int> words[] = {{"default", 0}, {"sp1", 1}, {"sp2", 2}, {"sp3", 3},
                                                 {"sp4", 4},     {"sp5", 5}, {"dmg", 6}, {"ded", 8}};
    for (auto [w, n] : words) EXPECT_EQ(Skills::GetType(w), n);
    try {
        // A skill set has a Land entry, but there is no word for it in this lookup.
        Skills::GetType("land");
        FAIL();
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "Skills.GetType(land) unknown key");
    }
}

class SkillTest : public DataTest {};

// The text repeats mot and element to show that the last of each counts. The directory old, its
// clip x and the step from 0 to 1 leave no trace in the result.
TEST_F(SkillTest, ReadsStepsAndTheirLists) {
    Put("data/skill/t_combo", R"(<skill>
        <mp>3</mp><cool_time>1.5</cool_time>
        <mot dir="old"><c>x</c></mot>
        <mot dir="c001"><c>atk1</c><!-- second clip later --><c> atk2 </c></mot>
        <element><s time="0" endtime="1"/></element>
        <element>
          <step time="0.1" endtime="0.5" combotime="0.2-0.4" cancel_bit="2" cancel_combo="1|4">
            <start><mark n="s1"/><mark n="s2"/></start>
            <action><mark n="t1"/></action>
            <other><mark n="ignored"/></other>
          </step>
          <!-- a note between steps -->
          <anything time="0.2" endtime="0.6"/>
        </element>
    </skill>)");
    auto s = DataManager::GetSkillElement(std::string("t_combo"), false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->MP, 3);
    EXPECT_FLOAT_EQ(s->CoolTime, 1.5f);
    EXPECT_EQ(s->MotionDir, "c001");
    // Clip names keep their blanks, so the second one is not trimmed.
    EXPECT_EQ(s->MotionList, (std::vector<std::string>{"atk1", " atk2 "}));
    // Both children of the last element are steps, whatever their tag name, and the XML comment
    // between them is skipped.
    ASSERT_EQ(s->Elements.size(), 2u);
    const auto& a = *s->Elements[0];
    EXPECT_FLOAT_EQ(a.ActionTime, 0.1f);
    EXPECT_FLOAT_EQ(a.CompleteTime, 0.5f);
    // The combo window is one attribute, 0.2-0.4, split at the dash into start and end.
    EXPECT_FLOAT_EQ(a.ComboStartTime, 0.2f);
    EXPECT_FLOAT_EQ(a.ComboEndTime, 0.4f);
    EXPECT_EQ(a.CancelBit, 2);
    // The parts of 1|4 are combined into 5.
    EXPECT_EQ(a.CancelCombo, 5);
    // Marks go to the start list or the timed list by the name of the enclosing element; those
    // inside other are dropped.
    EXPECT_EQ(Names(a.StartActions), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(Names(a.TimeActions), (std::vector<std::string>{"t1"}));
    const auto& b = *s->Elements[1];
    // Without a combotime attribute the window is zero at both ends.
    EXPECT_EQ(b.ComboStartTime, 0.0f);
    EXPECT_EQ(b.ComboEndTime, 0.0f);
    EXPECT_EQ(b.CancelCombo, 0);
    EXPECT_EQ(b.CancelBit, 0);
    EXPECT_TRUE(b.StartActions.empty());
}

TEST_F(SkillTest, CachingOnlyWhenAsked) {
    Put("data/skill/t_c", R"(<s><mot dir="d"/><element/></s>)");
    // No key means no skill, which is a null result and not an error.
    EXPECT_EQ(DataManager::GetSkillElement(std::nullopt, true), nullptr);
    auto f1 = DataManager::GetSkillElement(std::string("t_c"), false);
    auto f2 = DataManager::GetSkillElement(std::string("t_c"), false);
    EXPECT_NE(f1, f2);
    auto c1 = DataManager::GetSkillElement(std::string("t_c"), true);
    auto c2 = DataManager::GetSkillElement(std::string("t_c"), true);
    EXPECT_EQ(c1, c2);
    // Asking without caching builds a new object even though the cache already holds this key, so
    // the caller never shares the cached one.
    EXPECT_NE(DataManager::GetSkillElement(std::string("t_c"), false), c1);
}

TEST_F(SkillTest, ErrorsReachTheCallerAndCacheNothing) {
    const char* bodies[] = {
        R"(<s><element/></s>)",                                         // no mot
        R"(<s><mot dir="d"/></s>)",                                     // no element
        R"(<s><mot/><element/></s>)",                                   // no dir
        R"(<s><mot dir="d"/><element><e endtime="1"/></element></s>)",  // no time
        R"(<s><mot dir="d"/><element><e time="0" endtime="1" combotime="0.2"/></element></s>)",
        R"(<s><mot dir="d"/><element><e time="0" endtime="1" cancel_combo="1|x"/></element></s>)",
        R"(<s><mot dir="d"/><element><e time="0" endtime="1"><start><Mark n="a"/></start></e></element></s>)",
    };
    int n = 0;
    // This message belongs to the last text, whose Mark differs from the known mark just in its
    // capital letter.
    ExpectError("GetSkillElement localName = Mark");
    for (const char* body : bodies) {
        std::string key = Numbered("t_e", n++);
        Put("data/skill/" + key, body);
        // Caching is requested here, so a broken skill stored too early would show up in the count
        // after the loop.
        EXPECT_THROW(DataManager::GetSkillElement(key, true), Core::GameException) << body;
    }
    EXPECT_THROW(DataManager::GetSkillElement(std::string("t_none"), true), Core::GameException);
    EXPECT_TRUE(DataManager::_SkillDB.empty());
}

// XML comments are skipped between clips and between steps, but inside an action list each node is
// taken as an action, so a comment there makes the whole skill fail.
TEST_F(SkillTest, ACommentInsideAnActionListIsAnUnknownAction) {
    ExpectError("GetSkillElement localName = #comment");
    Put("data/skill/t_cm", R"(<s><mot dir="d"/><element><e time="0" endtime="1"><start><!-- x --></start></e></element></s>)");
    try {
        DataManager::GetSkillElement(std::string("t_cm"), false);
        FAIL();
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "GetSkillElement localName = #comment");
    }
}

class MotionTest : public DataTest {};

// A group's position is the event index. The empty group keeps index 1 so that a2 stays at index
// 2, while the XML comment takes no index.
TEST_F(MotionTest, GroupsAnswerTheEventIndex) {
    Put("data/mot/t_m", R"(<mot>
        <e key="atk"><g><mark n="a0"/></g><g/><!-- n --><g><mark n="a2"/><mark n="a2b"/></g></e>
        <e key="born"><g><mark n="b"/></g></e>
    </mot>)");
    auto m = DataManager::GetMotionStatus("t_m");
    ASSERT_TRUE(m);
    const auto& atk = m->Events.at("atk");
    ASSERT_EQ(atk.size(), 3u);
    EXPECT_EQ(Names(atk[0]), (std::vector<std::string>{"a0"}));
    EXPECT_TRUE(atk[1].empty());
    EXPECT_EQ(Names(atk[2]), (std::vector<std::string>{"a2", "a2b"}));
    // The second request returns the cached object itself.
    EXPECT_EQ(DataManager::GetMotionStatus("t_m"), m);
}

TEST_F(MotionTest, MissingFileIsNullOtherErrorsRaise) {
    // A missing file is an ordinary answer for motions, so the caller must be ready for null.
    EXPECT_EQ(DataManager::GetMotionStatus("t_none"), nullptr);
    // A repeated event key is an error; neither entry silently wins.
    Put("data/mot/t_dup", R"(<m><e key="a"/><e key="a"/></m>)");
    EXPECT_THROW(DataManager::GetMotionStatus("t_dup"), Core::GameException);
    Put("data/mot/t_nokey", R"(<m><e/></m>)");
    EXPECT_THROW(DataManager::GetMotionStatus("t_nokey"), Core::GameException);
    EXPECT_TRUE(DataManager::_MotionStatusDB.empty());
    // A file added later is found.
    Put("data/mot/t_none", "<m/>");
    // The earlier null for this key was not cached, so the file is looked up again and found.
    EXPECT_NE(DataManager::GetMotionStatus("t_none"), nullptr);
}

// Calls the reader on an XML node directly, without the file lookup and error handling around it.
TEST_F(StatusTest, ReaderTakesEntriesAsTheyComeAndRaisesForTheSlotReader) {
    Put("data/equip/t_w1", "<e><Type>weapon</Type></e>");
    Put("data/equip/t_w2", "<e><Type>weapon</Type></e>");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<player><Equip><a>t_w1</a><b>t_w2</b></Equip></player>"));
    auto s = DataManager::_GetStatus("slot", doc.child("player"));
    // The entries are listed as they stand and do not go through the replace-by-type rule of
    // Equip, which would have left just one weapon.
    ASSERT_EQ(s->Equips.size(), 2u);  // two weapons, both listed
    // The key is the name passed in, since the node itself holds none.
    EXPECT_EQ(s->Key, "slot");

    pugi::xml_document bad;
    ASSERT_TRUE(bad.load_string("<player><Type>Hero</Type></player>"));
    // The same kind of error that GetChrStatus turns into null and a trace is thrown to the caller
    // here.
    try {
        DataManager::_GetStatus("slot", bad.child("player"));
        FAIL();
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "Chr.Type Hero unknown!");
    }
}

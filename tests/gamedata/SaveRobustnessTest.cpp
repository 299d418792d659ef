// Stored files that are odd in every way a disk allows: values at the int limit, a FIFO in a
// file's place, one unreadable file after another.
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <filesystem>

#include "SaveFixture.h"
#include "engine/core/Log.h"
#include "gamedata/records/EquipItem.h"

using Core::DataManager;

namespace {

class SaveRobustnessTest : public SaveTest {
protected:
    static std::string Slot(const std::string& player) {
        return "<data><GameLevel>normal</GameLevel><player key=\"c001\">" + player +
               "</player><playerData><Gold>2147483647</Gold><Level>2147483647</Level></playerData></data>";
    }
};

TEST_F(SaveRobustnessTest, StatusSumsFromALoadedSaveSaturate) {
    PutStored("save0.dat", Slot("<HP>2147483647</HP><MP>2147483647</MP><Atk>2147483647</Atk><Def>2147483647</Def>"
                                "<Equip><item>fire_sword</item><item>cloth_armor</item></Equip>"));
    DataManager::SaveSlot = 0;
    ASSERT_TRUE(DataManager::LoadGame());
    auto& status = *DataManager::PlayerStatus;
    ASSERT_EQ(status.Equips.size(), 2u);
    status.HP = INT_MAX;
    Chraracter::Item::EquipItem::Attach(status);
    EXPECT_EQ(status.HPMax, INT_MAX);
    EXPECT_EQ(status.MPMax, INT_MAX);
    EXPECT_EQ(status.Atk, INT_MAX);
    EXPECT_EQ(status.Def, INT_MAX);
    EXPECT_EQ(status.HP, INT_MAX);

    // The same at the other end: a bonus cannot take a low value past the limit either.
    status.BaseHP = INT_MIN;
    status.HP = INT_MIN;
    Chraracter::Item::EquipItem::Attach(status);
    EXPECT_EQ(status.HPMax, INT_MIN + 20);

    // Gold and level are held at their limits, and adding keeps them there.
    auto& data = *DataManager::PlayerData;
    EXPECT_EQ(data.Gold.Get(), INT_MAX);
    data.Gold.Add(100);
    data.Level.Add(1);
    EXPECT_EQ(data.Gold.Get(), INT_MAX);
    EXPECT_EQ(data.Level.Get(), INT_MAX);
}

// A FIFO where a save should be is refused at once; start-up never waits on it.
TEST_F(SaveRobustnessTest, AFifoInPlaceOfAStoredFileIsNotWaitedOn) {
    ASSERT_EQ(::mkfifo(InData("save1.dat").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(InData("sys.dat").c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Engine::Platform::ReadFile(InData("save1.dat")));
    DataManager::SaveSlot = 1;
    EXPECT_FALSE(DataManager::LoadGame());
    DataManager::_ResetStatics();
    DataManager::Init();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(Engine::Log::Contains("save1.dat: cannot be read", Engine::LogLevel::Warning));
    // Saving puts the FIFO aside like any other unreadable file.
    ASSERT_TRUE(DataManager::_SaveSysData());
    EXPECT_TRUE(std::filesystem::is_fifo(InData("sys.dat.unreadable")));
    EXPECT_TRUE(std::filesystem::is_regular_file(InData("sys.dat")));
}

// Every unreadable file is kept under its own number; past five, the oldest goes, with a line.
TEST_F(SaveRobustnessTest, SetAsideCopiesNeverReplaceEachOther) {
    auto aside = [](int n) { return "sys.dat.unreadable" + (n == 1 ? std::string() : "." + std::to_string(n)); };
    for (int i = 1; i <= 6; ++i) {
        PutStored("sys.dat", "<broken" + std::to_string(i), "otherAcct0" + std::to_string(i));
        ASSERT_TRUE(DataManager::_SaveSysData()) << i;
    }
    // Newest first: copy n holds the (7 - n)-th unreadable file.
    for (int n = 1; n <= 5; ++n) {
        auto bytes = Engine::Platform::ReadFile(InData(aside(n)));
        ASSERT_TRUE(bytes) << aside(n);
        std::string plain = *bytes;
        Core::Crypto::Exec(plain, "otherAcct0" + std::to_string(7 - n));
        EXPECT_EQ(plain, "<broken" + std::to_string(7 - n)) << aside(n);
    }
    EXPECT_FALSE(Engine::Platform::Exists(InData(aside(6))));
    EXPECT_TRUE(Engine::Log::Contains("dropped the oldest unreadable copy " + InData(aside(5)), Engine::LogLevel::Warning));
    EXPECT_NE(ReadPlain("sys.dat").find("<TotalPlayTime>"), std::string::npos);
}

}  // namespace

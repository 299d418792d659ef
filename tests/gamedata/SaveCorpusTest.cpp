/*
 * Replays each file of the save-reader corpus through the fuzz entry point, then takes one of
 * them, slot_full.dat, through a load and a save and compares the bytes. The corpus is read from
 * the source tree, while the load and save work on a copy in the fixture's data folder, so saving
 * never rewrites the corpus.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SaveFixture.h"
#include "gamedata/SaveFuzz.h"

using Core::DataManager;

namespace {

const std::filesystem::path kCorpus = std::filesystem::path(TESS_SOURCE_DIR) / "fuzz/corpus/save_reader";

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(SaveTest, FuzzCorpusReplays) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        const std::string bytes = ReadAll(entry.path());
        Core::SaveFuzz::ReadOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++n;
    }
    // A floor on the count, so that a corpus folder emptied by mistake cannot pass by replaying
    // nothing.
    EXPECT_GE(n, 5);
}

// The committed slot is laid out as the game writes it: loading it and saving again gives the
// same bytes.
TEST_F(SaveTest, TheCommittedSlotIsTheGamesOwnLayout) {
    const std::string stored = ReadAll(kCorpus / "slot_full.dat");
    ASSERT_TRUE(Engine::Platform::WriteFile(InData("save2.dat"), stored));
    DataManager::SaveSlot = 2;
    ASSERT_TRUE(DataManager::LoadGame());
    EXPECT_EQ(DataManager::PlayerData->Gold.Get(), 1234);
    EXPECT_EQ(DataManager::Vars->Get("text"), "a<b & \"c\"");
    ASSERT_TRUE(DataManager::SaveGame());
    EXPECT_EQ(ReadPlain("save2.dat"), [&] {
        std::string plain = stored;
        Core::Crypto::Exec(plain, Lib::Service::ServiceHelper::DEFAULT_ACCOUNT);
        return plain;
    }());
}

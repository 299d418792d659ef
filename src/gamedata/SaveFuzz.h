#pragma once
#include <cstddef>
#include <cstdint>

namespace Core {

// Entry point shared by the save-reader fuzz target and the test that replays its corpus.
// Needs DataManager::Init. Takes arbitrary bytes as a stored file under the default key, must
// never crash, and aborts when a slot that read cannot be written and read back.
class SaveFuzz {
public:
    static void ReadOne(const std::uint8_t* data, std::size_t size);
};

}  // namespace Core

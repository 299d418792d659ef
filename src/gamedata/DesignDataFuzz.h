#pragma once
#include <cstddef>
#include <cstdint>

namespace Core {

// Entry point shared by the design-data fuzz target and the test that replays its corpus.
// Needs DataManager::Init and the AI builders (Chraracter::AI::AIFactory::RegisterAll). The first
// byte picks the kind of record (status, equip, skill, motion, stage, map, trap, effect, item,
// throw, AI), the rest is its file; it must never crash, and aborts when a record that read breaks
// its documented bounds.
class DesignDataFuzz {
public:
    static void ReadOne(const std::uint8_t* data, std::size_t size);
};

}  // namespace Core

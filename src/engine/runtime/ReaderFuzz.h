#pragma once
#include <cstddef>
#include <cstdint>

namespace Engine {

// Entry points shared by the engine's reader fuzz targets and the tests that replay their
// corpora. Each takes arbitrary bytes as one file, must never crash, and aborts when what a
// reader accepted breaks that reader's promises (its bounds, its order).
class ReaderFuzz {
public:
    static void ModelOne(const std::uint8_t* data, std::size_t size);    // a .model file
    static void ClipOne(const std::uint8_t* data, std::size_t size);     // a .clip file
    static void TouchesOne(const std::uint8_t* data, std::size_t size);  // a .touches file
};

}  // namespace Engine

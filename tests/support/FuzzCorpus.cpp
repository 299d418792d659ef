/*
 * Reads a fuzz target's corpus folder into memory, one byte vector per directory entry; a missing
 * folder throws, and the order is whatever the directory iterator yields.
 */
#include "support/FuzzCorpus.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

std::vector<std::vector<std::uint8_t>> ReadCorpus(std::string_view name) {
    std::vector<std::vector<std::uint8_t>> out;
    const std::filesystem::path dir = std::filesystem::path(TESS_SOURCE_DIR) / "fuzz" / "corpus" / std::string(name);
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

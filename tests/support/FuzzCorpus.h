#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// The committed corpus of one fuzz target (fuzz/corpus/<name>/), each file's bytes, in the
// folder's order; tests replay it through the target's own entry point.
std::vector<std::vector<std::uint8_t>> ReadCorpus(std::string_view name);

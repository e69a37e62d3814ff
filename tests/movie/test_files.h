#pragma once
// Whole-file reads and writes of the movie tests.
#include <cstdint>
#include <string>
#include <vector>

namespace lumivox::test {

using TBytes = std::vector<uint8_t>;

// Raises when the file cannot be written completely.
void WriteFile(const std::string& Path, const TBytes& Bytes);
TBytes ReadFile(const std::string& Path);

}  // namespace lumivox::test

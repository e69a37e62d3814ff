#pragma once
// The SWF files the benchmarks read: ../shared/testdata/swf beside the
// project, or the folder LUMIVOX_SWF_CORPUS names. Read once per program.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "swf/stream_reader.h"

namespace lumivox::bench {

inline const std::vector<std::vector<uint8_t>>& CorpusFiles() {
  static std::vector<std::vector<uint8_t>> All = [] {
    std::string Folder = std::string(LUMIVOX_SOURCE_DIR) + "/../shared/testdata/swf";
    if (const char* Env = std::getenv("LUMIVOX_SWF_CORPUS"); Env && *Env) Folder = Env;
    std::vector<std::vector<uint8_t>> Out;
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(Folder, Ec)) {
      if (E.is_regular_file()) Out.push_back(ReadWholeFile(E.path().string()));
    }
    return Out;
  }();
  return All;
}

inline int64_t CorpusBytes() {
  int64_t N = 0;
  for (const auto& F : CorpusFiles()) N += static_cast<int64_t>(F.size());
  return N;
}

}  // namespace lumivox::bench

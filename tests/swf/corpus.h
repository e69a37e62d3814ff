#pragma once
// Shared helpers for tests that run every SWF file of a folder through the reader.
#include <string>
#include <vector>

#include "swf/stream_reader.h"

namespace lumivox::test {

// The folder of real SWF files: $LUMIVOX_SWF_CORPUS, else the shared test data.
std::string CorpusFolder();
std::vector<std::string> CorpusFiles();

// The file as an uncompressed SWF: a "CWS" file is inflated and its signature set to "FWS".
std::vector<uint8_t> PlainFileBytes(const std::vector<uint8_t>& File);
// The reader's movie written out uncompressed.
std::vector<uint8_t> SaveUncompressed(TSWFStreamReader& Reader);

}  // namespace lumivox::test

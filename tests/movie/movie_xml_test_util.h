#pragma once
// Helpers of the XML movie description tests.
#include <memory>
#include <string>
#include <vector>

#include "movie/flash_movie.h"
#include "movie_test_util.h"

namespace lumivox::test {

// Parses Text (raising on malformed XML) and loads it into Movie.
bool LoadXMLText(TFlashMovie& Movie, const std::string& Text, bool ReadHeader = true);
// A movie loaded from a description with the header read.
std::unique_ptr<TFlashMovie> MovieFromXML(const std::string& Text);
// The description's elements inside a pixel movie root of version 8 at 12 fps.
std::string FlashDoc(const std::string& Body, const std::string& RootAttributes = "");
// The "tag" lines of a swf_check report without their paths ("DefineShape id=1").
std::vector<std::string> TagFields(const std::vector<std::string>& Report);
// Collects what the XML error reporter shows while it lives.
class TReportedMessages {
public:
  TReportedMessages();
  ~TReportedMessages();
  std::vector<std::string> Messages;
};
std::string CompileLogText(TFlashMovie& Movie);

}  // namespace lumivox::test

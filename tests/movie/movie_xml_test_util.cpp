/*
 * Loads XML movie descriptions into movies for the tests and reads back what they produce.
 * LoadXMLText parses the text with pugixml and passes the document to the movie's LoadFromXML.
 * MovieFromXML builds a fresh 400 x 300, 12 fps movie, and FlashDoc wraps elements in a root with
 * matching attributes. TReportedMessages sends the XML error reporter into its vector until it is
 * destroyed.
 */
#include "movie_xml_test_util.h"

#include <stdexcept>

namespace lumivox::test {

bool LoadXMLText(TFlashMovie& Movie, const std::string& Text, bool ReadHeader) {
  pugi::xml_document Doc;
  pugi::xml_parse_result R = Doc.load_string(Text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  // Malformed XML raises, which keeps parse failures apart from the false that LoadFromXML returns
  // for a description that parses but loads with errors.
  if (!R) throw std::runtime_error(std::string("test document does not parse: ") + R.description());
  return Movie.LoadFromXML(Doc, ReadHeader);
}

std::unique_ptr<TFlashMovie> MovieFromXML(const std::string& Text) {
  auto M = std::make_unique<TFlashMovie>(0, 0, 400, 300, 12.0f, true);
  if (!LoadXMLText(*M, Text)) throw std::runtime_error("the description loads with errors");
  return M;
}

std::string FlashDoc(const std::string& Body, const std::string& RootAttributes) {
  return "<Flash XMin=\"0\" YMin=\"0\" XMax=\"400\" YMax=\"300\" FPS=\"12\" Version=\"8\" Compressed=\"false\" " +
         RootAttributes + ">" + Body + "</Flash>";
}

std::vector<std::string> TagFields(const std::vector<std::string>& Report) {
  std::vector<std::string> Out;
  for (const auto& L : Report) {
    if (L.rfind("tag /", 0) != 0) continue;
    // find(' ', 5) finds the space after the path that follows "tag /", so "tag /a/b DefineShape
    // id=1" keeps "DefineShape id=1".
    Out.push_back(L.substr(L.find(' ', 5) + 1));
  }
  return Out;
}

TReportedMessages::TReportedMessages() {
  SetXMLErrorReporter([this](const std::string& M) { Messages.push_back(M); });
}

TReportedMessages::~TReportedMessages() { SetXMLErrorReporter(nullptr); }

std::string CompileLogText(TFlashMovie& Movie) {
  TMemoryStream& Log = Movie.CompileLog();
  return std::string(reinterpret_cast<const char*>(Log.Memory()), static_cast<size_t>(Log.GetSize()));
}

}  // namespace lumivox::test

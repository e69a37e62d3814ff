#pragma once
// The files an XML movie description names: one resolver for every "File"
// attribute, and the reading of description documents in the encodings the
// description may use.
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "swf/xml_values.h"

namespace lumivox {

// Files larger than this are refused (a description never needs more).
inline constexpr uint64_t MaxMovieXMLFileSize = MaxXMLDataFileSize;

// The native path of a "File" value: relative names against the settings'
// base folder (the document's folder), absolute names kept; the file must be
// an existing regular file of at most MaxSize bytes. With the settings'
// confinement, it must also lie under the base folder once links are
// followed. Raises EConvertError naming the file otherwise.
std::string ResolveMovieXMLFile(const TXMLReadWriteSettings& Settings, const std::string& FileName,
                                uint64_t MaxSize = MaxMovieXMLFileSize);
std::vector<uint8_t> ReadMovieXMLFile(const TXMLReadWriteSettings& Settings, const std::string& FileName);

// Parses a description's bytes: UTF-8 and UTF-16 as they are, windows-1252
// and ISO-8859-1 transcoded first; any other declared encoding, and text that
// does not parse, raise EConvertError (Where names the source in the message).
void ParseMovieXML(std::vector<uint8_t> Bytes, pugi::xml_document& Document, const std::string& Where);

}  // namespace lumivox

#pragma once
// What npm swf-parser reads of the shape and bitmap tags of movies
// (tests/movie/shape_check.mjs), one line per fact. One node run serves many
// movies.
#include <string>
#include <vector>

#include "movie_test_util.h"

namespace lumivox::test {

// One list of lines per file, in order; a line starting "error:" reports a
// tag the parser could not read or an id used before its definition.
std::vector<std::vector<std::string>> DescribeShapes(const std::vector<TBytes>& Files);
std::vector<std::string> DescribeShapes(const TBytes& File);
// The lines that start with Prefix, joined by "\n".
std::string Joined(const std::vector<std::string>& Lines, const std::string& Prefix = "");

}  // namespace lumivox::test

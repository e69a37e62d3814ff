#pragma once
// Compiles a frame script inside a movie and lists its actions one per line.
#include <memory>
#include <string>
#include <string_view>

#include "movie/flash_movie.h"

namespace lumivox::astest {

struct TCompiled {
  std::unique_ptr<TFlashMovie> Movie;
  std::unique_ptr<TFlashActionScript> Script;
  bool Ok = false;
  std::string Log;  // the movie's compile log
};

TCompiled CompileFrameScript(std::string_view Source, int Version = 7);
// One line per action: "push c0 7 r1", "If L1", "L1:", "DefineFunction2 f(a=r1) r2 end L2".
// Constant indexes are shown as c<N>; the pool line lists its texts.
std::string Listing(const TSWFActionList& List);
// The listing of the compiled source; a compile error fails the test.
std::string ListingOf(std::string_view Source, int Version = 7);
// The frame script's actions as npm avm1-parser reads them from a saved movie
// (version 7): branch targets as action indexes.
std::string ActionsSeenByAvm1Parser(std::string_view Source);
// The compile log of a source that must fail.
std::string CompileErrorOf(std::string_view Source, int Version = 7);

}  // namespace lumivox::astest

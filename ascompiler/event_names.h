#pragma once
// Names of button and clip events as handlers write them; the index is the
// bit number in the event set.
#include <array>
#include <string_view>

namespace lumivox {

inline constexpr std::array<std::string_view, 9> ButtonHandlerEventNames = {
    "rollOver", "rollOut", "press", "release", "dragOver", "dragOut", "releaseOutside", "menuDragOver", "menuDragOut"};

inline constexpr std::array<std::string_view, 19> ClipHandlerEventNames = {
    "keyUp",   "keyDown",  "mouseUp", "mouseDown",      "mouseMove", "unload",     "enterFrame",
    "load",    "dragOver", "rollOut", "rollOver",       "releaseOutside", "release", "press",
    "initialize", "data",  "construct", "keyPress",     "dragOut"};

}  // namespace lumivox

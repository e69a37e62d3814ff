#pragma once
// What a publish makes: an SWF movie, an animated GIF or an AVI video.
namespace lumivox {

enum class TPublishKind { Swf = 0, Gif = 1, Avi = 2 };

}  // namespace lumivox

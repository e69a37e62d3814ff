#pragma once
// The banner movie composed from a project snapshot and the effect
// templates: mask, preloader, sound and loop counters, background, pictures,
// effects, fonts, stage items and the loop at the end.
#include <string>
#include <string_view>
#include <vector>

#include "compose/project_snapshot.h"
#include "swf/errors.h"

namespace lumivox {

class TStream;

// A project that cannot be laid out (more content than the depths below the
// sound controller and border hold).
class ECompositionError : public ELumivoxError {
public:
  using ELumivoxError::ELumivoxError;
};

// Main-timeline depths from which the sound controller and the border stand
// above all content.
inline constexpr int OverlayFirstDepth = 999;

// What a composition left out of the banner, one sentence each (a sound
// file that is missing, an effect whose template is not installed).
using TCompositionNotes = std::vector<std::string>;

struct TComposeOptions {
  // The banner carries its background sound. A capture (GIF, AVI) carries
  // none: the sound file is then only looked for, so that one missing or
  // unreadable is still named, and never read, so that a sound the banner
  // could not take does not stop it.
  bool WithSound = true;
};

// Composes the banner and saves it to OutFile (a native path). FontPrefix
// goes before every embedded font's exported name: empty for the preview and
// capture, "Font" and a random number when publishing. A failure leaves an
// old OutFile as it was. Answers what the banner could not show as the user
// made it, one message each: a sound, picture or SWF file that is missing,
// empty or cannot be read (found as FindMediaFile finds it) and the part it
// leaves out, a template that is not installed and the item or part it leaves
// out, characters no installed font draws.
TCompositionNotes ComposeMovie(const TProjectSnapshot& Snapshot, const std::u16string& OutFile,
                               const std::string& FontPrefix, const TComposeOptions& Options = {});
// The same, written to Out: a file its caller puts in place.
TCompositionNotes ComposeMovie(const TProjectSnapshot& Snapshot, TStream& Out, const std::string& FontPrefix,
                               const TComposeOptions& Options = {});

// The characters of every run of the snapshot's text items whose "format"
// names StyleName (without regard to case), in item and run order;
// duplicates kept.
std::u16string CollectFormatText(const TProjectSnapshot& Snapshot, std::u16string_view StyleName);

}  // namespace lumivox

#pragma once
// Effect templates made into movies of their own for one banner: the
// template read back and copied tag by tag, a script that hands it its
// "ParamsValue" inserted before its first script, the user's pictures in
// place of its placeholder bitmaps, and the item's link script. SWF items get
// a wrapper movie with the same timing protocol. Each builder answers a movie
// whose body is built (the caller saves, imports and frees it), or null when
// there is nothing to build (no template chosen, an item file that is
// missing, empty or cannot be read). Media files are found as FindMediaFile
// finds them (a name that differs only in case included).
#include <memory>
#include <string>
#include <vector>

#include "compose/project_snapshot.h"
#include "movie/flash_movie.h"

namespace lumivox {

class TBannerText;

// What a builder leaves out for a media file that is missing, empty or
// cannot be read or decoded (a picture given to a background effect, an
// item's picture or SWF file) is added to Notes, one sentence each, when
// Notes is given; without Notes a file that is there but cannot be decoded
// raises its error.
using TMediaNotes = std::vector<std::string>;

std::unique_ptr<TFlashMovie> BuildSoundControllerMovie(const TProjectSnapshot& Snapshot);
std::unique_ptr<TFlashMovie> BuildPreloaderMovie(const TProjectSnapshot& Snapshot);
std::unique_ptr<TFlashMovie> BuildBackgroundEffectMovie(const TProjectSnapshot& Snapshot, int EffectIndex,
                                                        TMediaNotes* Notes = nullptr);
std::unique_ptr<TFlashMovie> BuildTextEffectMovie(const TProjectSnapshot& Snapshot, int ItemIndex,
                                                  const std::string& FontPrefix);
// The item's text as Shown gives it (the composition's, whose codes its fonts carry).
std::unique_ptr<TFlashMovie> BuildTextEffectMovie(const TProjectSnapshot& Snapshot, int ItemIndex,
                                                  const std::string& FontPrefix, const TBannerText& Shown);
std::unique_ptr<TFlashMovie> BuildImageEffectMovie(const TProjectSnapshot& Snapshot, int ItemIndex,
                                                   TMediaNotes* Notes = nullptr);
std::unique_ptr<TFlashMovie> BuildSwfItemMovie(const TProjectSnapshot& Snapshot, int ItemIndex, bool IsStatic,
                                               TMediaNotes* Notes = nullptr);

// The native path of a template file: Folder ("audio", "preloader",
// "background", "text", "image") under the program folder, then the theme
// when there is one, then the file.
std::u16string TemplateFilePath(std::u16string_view Folder, const TEffectTemplate& Template);

// Emits the script that sets ParamsValue to Text (UTF-8): one push, or, for
// a text longer than one action record holds, pieces joined with Add2.
void EmitParamsValueScript(TFlashActionScript& Script, const std::u16string& Text);

// The click script of a text, image or SWF item: replay the parent from
// "loopstart" and/or open the item's link (nothing when neither is set).
void EmitItemLinkScript(TFlashActionScript& Script, const TStageItem& Item);

}  // namespace lumivox

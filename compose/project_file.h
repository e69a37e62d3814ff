#pragma once
// Project files: the whole project in one INI section, optionally with
// copies of its media files in a folder beside it ("<project>_files").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "compose/banner_project.h"
#include "compose/project_snapshot.h"
#include "compose/template_lookup.h"

namespace lumivox {

// The program's version text written into every project file.
inline constexpr std::string_view ProjectFileVersion = "4.0";

// Writes Project to FileName (a native path; a link stands for the file it
// points to, which is written, and stays). With SaveImages every media file
// the project shows is copied into the media folder beside the project (a
// real folder, never one that is a link; a name there that the project
// being replaced does not name is left alone and the copy takes a free
// one) and the file names it there. The project file and the copies take
// their names together once all are written whole: on any failure (a
// media file that cannot be copied, a file that cannot be written, a name
// that is a folder, a pipe or a device, a write-protected project file)
// ELumivoxError names the file and the old project and its media stay as
// they were. Answers, for each stored path the saved file names in the
// media folder, that copy's stored path.
std::map<std::u16string, std::u16string> SaveProject(const TBannerProject& Project, const TTemplateLookup& Catalogue,
                                                      std::u16string_view FileName, bool SaveImages);

// Why SaveProject refuses FileName before it writes anything ("Cannot write
// the project file x: it is a folder"); empty when it may be written.
std::string ProjectSaveRefusal(std::u16string_view FileName);

// Points Project at the copies a save with its media made (SaveProject's
// answer): sound, background images, the "imagefile" values of its
// background effects (in Catalogue, which holds them) and image items.
// Answers whether any path changed.
bool UseSavedMedia(TBannerProject& Project, const TTemplateLookup& Catalogue,
                   const std::map<std::u16string, std::u16string>& Saved);

// The text of a project file for Snapshot; MediaPath gives the text written
// for each media path (sound, background images, background "imagefile"
// values, image items).
std::string ProjectFileText(const TProjectSnapshot& Snapshot, bool SaveImages,
                            const std::function<std::u16string(std::u16string_view)>& MediaPath);

// Reads a project file into a new project. Templates named in it are
// matched in Catalogue without regard to case: stage items get their own
// copy with the saved values; the saved values of the background effects,
// the sound controller and the preloader go into the catalogue's templates,
// which hold them. A template the catalogue lacks is kept in the project
// as the file gives it (its name and every field of every parameter), so
// that a save writes it back. Null when no file of that name exists; a file
// that cannot be read (a folder, a pipe or device, no permission) raises
// ELumivoxError with the reason. A value that does not convert raises
// ELumivoxError naming the key, before anything (the catalogue included) is
// changed.
std::unique_ptr<TBannerProject> LoadProject(std::u16string_view FileName, const TTemplateLookup& Catalogue);

// The message LoadProject raises for a file it cannot open ("Cannot open the
// project "x": it is a folder"); empty when it can be opened or does not
// exist.
std::string ProjectFileRefusal(std::u16string_view FileName);

// The same from the file's bytes (UTF-8, or UTF-16 as ProjectTextAsUtf8
// reads it); ProjectFolder (native, may be empty) is the base of stored
// paths when the file says its media were saved with it. Bytes that are no
// project's text (no "OPTIONS" section) raise ELumivoxError: such a file is
// never taken for a blank project.
std::unique_ptr<TBannerProject> LoadProjectText(std::string_view Bytes, std::u16string_view ProjectFolder,
                                                const TTemplateLookup& Catalogue);

}  // namespace lumivox

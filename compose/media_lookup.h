#pragma once
// The media files a project names (pictures, SWF movies, the sound), found
// as Windows finds them: a project written there names its files in
// whatever case the user typed. A file that cannot be used is named in one
// sentence with what the banner goes without.
#include <string>
#include <string_view>

namespace lumivox {

// Empty: a regular file of 0 bytes (a failed copy or download), which holds
// no picture, movie or sound and is as good as missing.
enum class TMediaState { Found, Missing, Unreadable, Empty };

struct TMediaFile {
  TMediaState State = TMediaState::Missing;
  std::u16string Path;  // native: the file found (its name as on disk), else the path asked for
  std::string Reason;   // why an unreadable file cannot be read ("Permission denied")
};

// The file NativePath names. When no file has that exact name, each
// component missing as named is looked up in its folder without regard to
// case, one listing of that folder each (and no listing otherwise). A file
// that is there but cannot be opened for reading (no permission, not a
// regular file, ...) is Unreadable, with the system's reason; a regular
// file of 0 bytes is Empty.
TMediaFile FindMediaFile(std::u16string_view NativePath);

// One sentence for a file that is not Found, for What ("picture file"):
// The picture file "X" is missing: Consequence.
// The picture file "X" cannot be read (Reason): Consequence.
// The picture file "X" is empty: Consequence.
std::string MediaFileNote(std::string_view What, const TMediaFile& File, std::string_view Consequence);

// The sentence for a picture file that ends before its picture does.
std::string PictureCutShortNote(const std::string& File);

}  // namespace lumivox

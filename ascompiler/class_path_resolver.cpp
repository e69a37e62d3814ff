/*
 * Registers every .as file below a class folder as a class, named by its path from the folder
 * (a/b/C.as becomes a.b.C), without reading the file. ScanClassPath checks the root and starts
 * ScanFolder, which adds each folder to the include folders and passes each file to AddClass.
 * ScanFolder then recurses into sub-folders, lengthening the dotted prefix. The version folders
 * FP7, FP8 and FP9 are read or skipped by movie version and add nothing to the prefix. AddClass
 * writes into the context's class table, so a later scan that finds the same name replaces the
 * class's file path.
 */
#include "ascompiler/class_path_resolver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "ascompiler/compile_context.h"
#include "ascompiler/compile_errors.h"

namespace lumivox {

namespace fs = std::filesystem;

namespace {

// Names are matched ignoring case by IsIntrinsicClassName, so a file named math.as also counts as
// the built-in Math.
constexpr std::array<std::string_view, 75> IntrinsicClassNames = {
    "toplevel", "Accessibility", "Array", "AsBroadcaster", "Boolean", "Button", "Camera", "Color", "ContextMenu",
    "ContextMenuItem", "CustomActions", "Date", "Enumeration", "Error", "File", "FontName", "Function",
    "FunctionArguments", "Key", "LoadVars", "LocalConnection", "Math", "Microphone", "Mouse", "MovieClip",
    "MovieClipLoader", "NetConnection", "NetStream", "Number", "Object", "ObjectID", "PrintJob", "Selection",
    "SharedObject", "Sound", "Stage", "String", "System", "System.capabilities", "System.security", "TextField",
    "TextField.StyleSheet", "TextFormat", "TextSnapshot", "URI", "Video", "XML", "XMLNode", "XMLSocket", "XMLUI",
    "flash.display.BitmapData", "flash.external.ExternalInterface", "flash.filters.BevelFilter",
    "flash.filters.BitmapFilter", "flash.filters.BlurFilter", "flash.filters.ColorMatrixFilter",
    "flash.filters.ConvolutionFilter", "flash.filters.DisplacementMapFilter", "flash.filters.DropShadowFilter",
    "flash.filters.GlowFilter", "flash.filters.GradientBevelFilter", "flash.filters.GradientGlowFilter",
    "flash.geom.ColorTransform", "flash.geom.Matrix", "flash.geom.Point", "flash.geom.Rectangle",
    "flash.geom.Transform", "flash.net.FileReference", "flash.net.FileReferenceList", "flash.text.TextRenderer",
    "System.IME", "mx.core.ComponentVersion", "mx.video.ComponentVersion", "mx.video.MediaComponentVersion",
    "mx.transitions.Version"};

// Folders deeper than this are not read: a class path is a package tree, and
// the bound keeps a looping tree of links from running forever.
constexpr int MaxPackageDepth = 32;

// The sizes are compared first so that std::equal never reads past B. Each char is converted to
// unsigned char before std::toupper, which is undefined for negative values other than EOF.
bool SameIgnoringCase(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](unsigned char X, unsigned char Y) {
           return std::toupper(X) == std::toupper(Y);
         });
}

// Whether a version folder is read for the movie version.
bool VersionFolderApplies(const std::string& Name, int SwfVersion, bool& IsVersionFolder) {
  IsVersionFolder = true;
  if (Name == "FP7") return SwfVersion == 7;
  if (Name == "FP8") return SwfVersion > 7;
  if (Name == "FP9") return SwfVersion == 9;
  IsVersionFolder = false;
  return true;
}

void AddClass(TCompileContext& Context, const std::string& Name, const fs::path& File) {
  TStringTable& Strings = Context.Strings();
  TClassInfo* Class = Context.Classes().FindOrAddClass(Strings.Intern(Name));
  // Parts are split only when the class is first added, so a later scan of the same name keeps
  // them. Empty pieces such as those from "a..b" are dropped: "mx.core.X" gives mx, core, X.
  if (Class->Parts.empty()) {
    std::size_t From = 0;
    for (std::size_t Dot = Name.find('.'); ; Dot = Name.find('.', From)) {
      const std::string Part = Name.substr(From, Dot == std::string::npos ? std::string::npos : Dot - From);
      if (!Part.empty()) Class->Parts.push_back(Strings.Intern(Part));
      if (Dot == std::string::npos) break;
      From = Dot + 1;
    }
  }
  // The last file found for a name wins. The intrinsic flag replaces any flags the class had, and
  // a non-intrinsic name leaves its flags as they were.
  Class->Path = File.string();
  if (IsIntrinsicClassName(Name)) Class->ClassFlags = cfIntrinsic;
}

void ScanFolder(TCompileContext& Context, const fs::path& Folder, const std::string& Prefix, int SwfVersion,
                int Depth) {
  if (Depth > MaxPackageDepth) return;
  // The folder becomes an include folder before it is listed, so this happens even when the
  // listing fails.
  Context.AddIncludePath(Folder.string());
  std::error_code Error;
  std::vector<fs::directory_entry> Entries;
  // A listing error ends the loop without an exception; the entries read before it are still used.
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
    Entries.push_back(*It);
  // Listing order differs between file systems; classes are added in name order.
  std::sort(Entries.begin(), Entries.end(),
            [](const fs::directory_entry& A, const fs::directory_entry& B) { return A.path() < B.path(); });
  for (const auto& Entry : Entries) {
    const fs::path& File = Entry.path();
    // Files are added before sub-folders are entered. The name is the prefix plus the stem, so
    // "Point.as" in prefix "flash.geom." gives flash.geom.Point.
    if (File.extension() == ".as" && Entry.is_regular_file(Error))
      AddClass(Context, Prefix + File.stem().string(), File);
  }
  for (const auto& Entry : Entries) {
    // Linked folders are not followed, which keeps a link that points back up the tree out of the
    // scan.
    if (!Entry.is_directory(Error) || Entry.is_symlink(Error)) continue;
    const std::string Name = Entry.path().filename().string();
    bool IsVersionFolder = false;
    if (!VersionFolderApplies(Name, SwfVersion, IsVersionFolder)) continue;
    // A version folder keeps the parent's prefix, so FP8/Foo.as is still named Foo.
    ScanFolder(Context, Entry.path(), IsVersionFolder ? Prefix : Prefix + Name + ".", SwfVersion, Depth + 1);
  }
}

}  // namespace

bool IsIntrinsicClassName(const std::string& Name) {
  return std::any_of(IntrinsicClassNames.begin(), IntrinsicClassNames.end(),
                     [&](std::string_view Intrinsic) { return SameIgnoringCase(Intrinsic, Name); });
}

void ScanClassPath(TCompileContext& Context, const std::string& Path, int SwfVersion) {
  std::error_code Error;
  std::string Folder = Path;
  // Backslashes become slashes, so Windows-style paths work. The error message still shows the
  // path as given.
  std::replace(Folder.begin(), Folder.end(), '\\', '/');
  if (Folder.empty() || !fs::is_directory(Folder, Error))
    throw EActionCompileError("Class path \"" + Path + "\" not found.");
  ScanFolder(Context, Folder, std::string(), SwfVersion, 0);
}

}  // namespace lumivox

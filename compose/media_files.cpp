#include "compose/media_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "compose/file_paths.h"
#include "compose/picture.h"
#include "movie/flash_external_movie.h"
#include "movie/flash_movie.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/stream.h"

namespace lumivox {

std::string SwfFileProblem(const std::u16string& File) {
  const std::string Name = Utf16ToUtf8(File);
  std::string Reason;
  // Regular files only: the open of a named pipe would wait for a writer.
  const int Fd = OpenRegularFile(ToFileSystemPath(File).string(), Reason);
  if (Fd < 0) return "Cannot open \"" + Name + "\": " + Reason;
  char Head[8] = {};
  ssize_t Got = 0;
  while (Got < static_cast<ssize_t>(sizeof Head)) {
    const ssize_t Part = ::read(Fd, Head + Got, sizeof Head - static_cast<size_t>(Got));
    if (Part < 0 && errno == EINTR) continue;
    if (Part <= 0) break;
    Got += Part;
  }
  ::close(Fd);
  if (Got == 0) return "\"" + Name + "\" is empty, not an SWF movie";
  const std::string Signature(Head, static_cast<size_t>(std::min<ssize_t>(Got, 3)));
  if (Signature == "ZWS") return "\"" + Name + "\" is an SWF movie compressed with LZMA, which is not supported";
  if ((Signature != "FWS" && Signature != "CWS") || Got < static_cast<ssize_t>(sizeof Head))
    return "\"" + Name + "\" is not an SWF movie";
  return {};
}

std::string PictureFileProblem(const std::u16string& File) {
  try {
    LoadPictureToFit(Utf16ToUtf8(File), {64, 64});
  } catch (const EPictureError& Error) {
    return Error.what();
  }
  return {};
}

std::string MediaFileProblem(const std::u16string& File, bool AsSwf) {
  return AsSwf || GetFileKind(File) == FileKindSwf ? SwfFileProblem(File) : PictureFileProblem(File);
}

TFlashExternalMovie* ImportSwfFile(TFlashMovie& Movie, const std::u16string& File) {
  const std::string Problem = SwfFileProblem(File);
  if (!Problem.empty()) throw ELumivoxError(Problem);
  try {
    return Movie.ImportSWF(Utf16ToUtf8(File), 3, true);
  } catch (const ESWFReadError& Error) {
    throw ELumivoxError("Cannot read the SWF movie \"" + Utf16ToUtf8(File) + "\": " + Error.what());
  }
}

}  // namespace lumivox

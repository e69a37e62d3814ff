#include "compose/media_files.h"

#include <sys/stat.h>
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
#include "swf/stream_reader.h"

namespace lumivox {

namespace {

// Why a file cannot serve as an SWF movie: a message naming it, and the
// reason alone; both empty when nothing is wrong.
struct TSwfProblem {
  std::string Message;
  std::string Reason;
};

std::string CutShortReason(uint64_t Size, uint32_t Promised) {
  return "the file is cut short (" + std::to_string(Size) + " of " + std::to_string(Promised) + " bytes)";
}

uint32_t LittleEndian32(const unsigned char* Bytes) {
  return Bytes[0] | (Bytes[1] << 8) | (Bytes[2] << 16) | (static_cast<uint32_t>(Bytes[3]) << 24);
}

// What the first bytes tell: the signature ("FWS", or "CWS" for zlib), and
// for an uncompressed movie whether the file holds the length its header
// gives (the reader would keep what is there and go on). A compressed
// movie cut short is found by its decompression.
TSwfProblem HeadProblem(const std::u16string& File) {
  const std::string Name = Utf16ToUtf8(File);
  std::string Reason;
  // Regular files only: the open of a named pipe would wait for a writer.
  const int Fd = OpenRegularFile(ToFileSystemPath(File).string(), Reason);
  if (Fd < 0) return {"Cannot open \"" + Name + "\": " + Reason, Reason};
  unsigned char Head[8] = {};
  ssize_t Got = 0;
  while (Got < static_cast<ssize_t>(sizeof Head)) {
    const ssize_t Part = ::read(Fd, Head + Got, sizeof Head - static_cast<size_t>(Got));
    if (Part < 0 && errno == EINTR) continue;
    if (Part <= 0) break;
    Got += Part;
  }
  struct stat Info {};
  const bool Sized = ::fstat(Fd, &Info) == 0;
  ::close(Fd);
  const std::string NoMovie = "it is not an SWF movie";
  if (Got == 0) return {"\"" + Name + "\" is empty, not an SWF movie", NoMovie};
  const std::string Signature(reinterpret_cast<const char*>(Head), static_cast<size_t>(std::min<ssize_t>(Got, 3)));
  if (Signature == "ZWS") {
    return {"\"" + Name + "\" is an SWF movie compressed with LZMA, which is not supported",
            "This SWF file is compressed with LZMA (signature \"ZWS\"), which is not supported"};
  }
  if ((Signature != "FWS" && Signature != "CWS") || Got < static_cast<ssize_t>(sizeof Head))
    return {"\"" + Name + "\" is not an SWF movie", NoMovie};
  const uint32_t Promised = LittleEndian32(Head + 4);
  if (Signature == "FWS" && Sized && static_cast<uint64_t>(Info.st_size) < Promised) {
    const std::string Cut = CutShortReason(static_cast<uint64_t>(Info.st_size), Promised);
    return {"Cannot read the SWF movie \"" + Name + "\": " + Cut, Cut};
  }
  return {};
}

std::string UnreadableMovie(const std::string& Name, const std::string& Reason) {
  return "Cannot read the SWF movie \"" + Name + "\": " + Reason;
}

}  // namespace

std::string SwfFileProblem(const std::u16string& File) {
  const TSwfProblem Head = HeadProblem(File);
  if (!Head.Message.empty()) return Head.Message;
  // Read whole as the composition imports it: a movie cut short or damaged
  // inside is refused now, not at every preview after.
  try {
    TSWFStreamReader Reader(Utf16ToUtf8(File));
    Reader.ParseTags(true, false);
  } catch (const ESWFReadError& Error) {
    return UnreadableMovie(Utf16ToUtf8(File), Error.what());
  }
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
  const TSwfProblem Head = HeadProblem(File);
  if (!Head.Message.empty()) throw ESwfFileError(Head.Message, Head.Reason);
  try {
    return Movie.ImportSWF(Utf16ToUtf8(File), 3, true);
  } catch (const ESWFReadError& Error) {
    throw ESwfFileError(UnreadableMovie(Utf16ToUtf8(File), Error.what()), Error.what());
  }
}

}  // namespace lumivox

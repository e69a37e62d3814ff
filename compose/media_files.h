#pragma once
// The media files a user chooses for a banner: whether each is what its
// place needs (checked where it is chosen, before the next preview finds
// out), and SWF movies imported by name.
#include <string>

#include "swf/errors.h"

namespace lumivox {

class TFlashExternalMovie;
class TFlashMovie;

// A file that cannot be imported as an SWF movie.
class ESwfFileError : public EFileReasonError {
public:
  using EFileReasonError::EFileReasonError;
};

// Why File (a native path) cannot serve as an SWF movie, naming it; empty
// when it reads whole as one (a file cut short or otherwise damaged is
// found here, not at the next preview).
std::string SwfFileProblem(const std::u16string& File);

// Why File cannot serve as a picture (it cannot be decoded, or would take
// more memory than a picture may), naming it; empty when it can.
std::string PictureFileProblem(const std::u16string& File);

// The problem of File as an SWF movie when AsSwf is set or its name ends in
// ".swf", else as a picture.
std::string MediaFileProblem(const std::u16string& File, bool AsSwf);

// File imported into Movie as a sprite with renumbered ids; a file that is
// no SWF movie, is cut short, or that the SWF reader refuses raises
// ESwfFileError, and Movie stays as it was.
TFlashExternalMovie* ImportSwfFile(TFlashMovie& Movie, const std::u16string& File);

}  // namespace lumivox

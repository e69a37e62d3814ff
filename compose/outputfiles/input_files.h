#pragma once
// The files a run reads: a project and its media, a script and what it
// includes, a movie description and the files it names. No file the run
// writes may be one of them, or it would replace what it is made from. A
// file is one of them by identity (device and inode), so a link, a second
// hard link or another spelling of its path names it too.
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumivox {

struct TInputFile {
  std::string Path;  // native, as the run names it
  std::string What;  // for messages: "the project file", "the source file"
};

// "it is the project file /p.ini": the reason the existing file Device/Inode
// may not be written, or empty when it is none of Inputs. Inputs that do
// not exist are passed over.
std::string InputReason(dev_t Device, ino_t Inode, const std::vector<TInputFile>& Inputs);

// The same for the file the path Output stands for (a link for the file it
// points to); empty when there is no such file.
std::string InputReason(const std::string& Output, const std::vector<TInputFile>& Inputs);

}  // namespace lumivox

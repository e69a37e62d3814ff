/*
 * Tells whether an existing file is one of a run's inputs, comparing device and inode so that any
 * path to the same file matches.
 */
#include "compose/outputfiles/input_files.h"

#include <sys/stat.h>

namespace lumivox {

std::string InputReason(dev_t Device, ino_t Inode, const std::vector<TInputFile>& Inputs) {
  for (const TInputFile& Input : Inputs) {
    struct stat Status {};
    // stat follows links, so a linked input compares as the file it points to; inputs that cannot
    // be looked at are skipped.
    if (::stat(Input.Path.c_str(), &Status) != 0) continue;
    if (Status.st_dev == Device && Status.st_ino == Inode) return "it is " + Input.What + " " + Input.Path;
  }
  return {};
}

std::string InputReason(const std::string& Output, const std::vector<TInputFile>& Inputs) {
  struct stat Status {};
  if (Output.empty() || ::stat(Output.c_str(), &Status) != 0) return {};
  return InputReason(Status.st_dev, Status.st_ino, Inputs);
}

}  // namespace lumivox

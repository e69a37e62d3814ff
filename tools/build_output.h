#pragma once
// How the build tools (lumivox-ascompile, lumivox-movie-build,
// lumivox-template-build) write their movie: as lumivox-compose and
// lumivox-publish write theirs. The movie is built whole in memory first,
// with a record of every file the run opened; an output that is one of
// those files is refused naming it; then the bytes go to a work file beside
// the output that takes its name once whole
// (compose/outputfiles/publish_files.h). A folder, a named pipe, a device
// or a socket (or a link to one) is refused naming the file, a link is
// written through to its target, and a failure leaves the old file as it
// was.
#include <string>
#include <vector>

#include "compose/outputfiles/input_files.h"
#include "swf/opened_files.h"
#include "swf/stream.h"

namespace lumivox {

// What messages call the output ("Cannot write the movie OUT: ...").
inline constexpr const char* BuiltMovieWhat = "movie";

// The files a run opened as inputs no output may be: Main (the file the run
// was given, by its absolute path) first, called MainWhat; the others as
// their readers called them, else Others.
std::vector<TInputFile> OpenedInputs(const std::vector<TOpenedFile>& Opened, const std::string& Main,
                                     const std::string& MainWhat, const std::string& Others);

// "Cannot write the movie OUT: <why>" when Out (absolute) is a file the run
// read or its name is not UTF-8; empty when it may be written.
std::string RefusedOutput(const std::string& Out, const std::vector<TInputFile>& Inputs);

// Writes Movie to Out (absolute) in place of the file there. Raises
// ELumivoxError "Cannot write the movie OUT: <reason>" and leaves the old
// file as it was.
void WriteBuiltMovie(const std::string& Out, std::vector<TInputFile> Inputs, const TMemoryStream& Movie);

// The end of a build tool's run, answering its exit status: OUT onto a file
// the run read is said first, built or not; then the build's Failure; else
// its Warnings, and Movie is written (into a folder made first when
// MakeFolder: a folder that cannot be made is said by the write). Every
// problem goes to standard error.
int FinishBuild(const std::string& Out, std::vector<TInputFile> Inputs, const std::string& Failure,
                const std::string& Warnings, const TMemoryStream& Movie, bool MakeFolder);

}  // namespace lumivox

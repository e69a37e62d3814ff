/*
 * Turns a build held whole in memory into the output file. OpenedInputs lists the files a run
 * read. RefusedOutput checks the output name against that list. WriteBuiltMovie writes the bytes
 * to a work file, which takes the output's place only when Commit runs. FinishBuild chains these
 * steps, prints the first refusal or failure to standard error and answers 1, otherwise 0.
 */
#include "tools/build_output.h"

#include <QFile>
#include <QString>
#include <exception>
#include <filesystem>
#include <iostream>

#include "compose/outputfiles/file_name_bytes.h"
#include "compose/outputfiles/publish_files.h"
#include "swf/errors.h"

namespace lumivox {

std::vector<TInputFile> OpenedInputs(const std::vector<TOpenedFile>& Opened, const std::string& Main,
                                     const std::string& MainWhat, const std::string& Others) {
  // Main goes first even when Opened never recorded it, and its recorded entries are skipped
  // below, so it appears once.
  std::vector<TInputFile> Inputs{{Main, MainWhat}};
  for (const TOpenedFile& File : Opened) {
    if (File.Path == Main) continue;
    // A file recorded with an empty What is called Others instead.
    Inputs.push_back({File.Path, File.What.empty() ? Others : File.What});
  }
  return Inputs;
}

std::string RefusedOutput(const std::string& Out, const std::vector<TInputFile>& Inputs) {
  const std::string Refusal = std::string("Cannot write the ") + BuiltMovieWhat + " ";
  const QByteArray Bytes = QByteArray::fromStdString(Out);
  // Passed on as text, other bytes would name another file.
  if (!IsUtf8Name(Bytes)) return Refusal + ShownNameBytes(Bytes) + ": its name is not UTF-8; give it a name in UTF-8";
  // The UTF-8 check comes first, so InputReason only sees UTF-8 names; an empty reason makes the
  // whole answer empty, meaning Out may be written.
  const std::string Reason = InputReason(Out, Inputs);
  return Reason.empty() ? std::string() : Refusal + Out + ": " + Reason;
}

void WriteBuiltMovie(const std::string& Out, std::vector<TInputFile> Inputs, const TMemoryStream& Movie) {
  TPublishFiles Files;
  Files.KeepInputs(std::move(Inputs));
  const QString Work = Files.Add(QFile::decodeName(QByteArray::fromStdString(Out)), QString::fromLatin1(BuiltMovieWhat));
  try {
    TFileStream File(QFile::encodeName(Work).toStdString(), TFileStream::TMode::Create);
    File.Write(Movie.Memory(), Movie.GetSize());
    File.Close(false);
  } catch (const std::exception& Error) {
    // A message about the work file names the file the user chose.
    throw ELumivoxError(Files.Shown(Error.what()));
  }
  // Commit is reached only after Close succeeds; any exception above skips it.
  Files.Commit();
}

int FinishBuild(const std::string& Out, std::vector<TInputFile> Inputs, const std::string& Failure,
                const std::string& Warnings, const TMemoryStream& Movie, bool MakeFolder) {
  // The refusal is checked before Failure, so an output that is an input is reported even when the
  // build itself failed.
  if (const std::string Refusal = RefusedOutput(Out, Inputs); !Refusal.empty()) {
    std::cerr << Refusal << "\n";
    return 1;
  }
  if (!Failure.empty()) {
    std::cerr << Failure;
    return 1;
  }
  std::cerr << Warnings;
  try {
    if (MakeFolder) {
      std::error_code Error;
      // The error_code overload does not throw; a folder that cannot be made shows up as the
      // write's own failure.
      std::filesystem::create_directories(std::filesystem::path(Out).parent_path(), Error);
    }
    WriteBuiltMovie(Out, std::move(Inputs), Movie);
  } catch (const std::exception& Error) {
    std::cerr << Error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace lumivox

// Speed of a save with its media: 2,000 small pictures, and three large
// files (30 MB each; LUMIVOX_BENCH_LARGE_MB=300 for the 300 MB case), each
// against copying the same files by hand and writing them to the disk once
// (the baseline, measured in the same run). Goal: the save within 3 times
// its baseline for the small pictures (each is looked up, checked, made
// owner-only in the folder without following links and renamed into
// place) and within 1.5 times for the large files. "OpenFiles" is the most files the process held open while
// the save ran, counted in /proc/self/fd as each work file is made, and
// "OpenBefore" those it held before: a save holds a few more, however many
// pictures it copies.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compose/file_paths.h"
#include "compose/outputfiles/work_file.h"
#include "compose/project_file.h"
#include "swf/codepage.h"

namespace {

using namespace lumivox;
namespace fs = std::filesystem;

// No templates: the save copies only what the project shows itself.
class TNoTemplates : public TTemplateLookup {
public:
  TEffectTemplate* FindTemplate(TTemplateKind, std::u16string_view, std::u16string_view) const override {
    return nullptr;
  }
  TEffectTemplate* FirstTemplate(TTemplateKind) const override { return nullptr; }
};

// A folder of the run's own, removed at the end.
class TBenchFolder {
public:
  TBenchFolder() {
    std::string Template = (fs::temp_directory_path() / "lumivox-save-bench-XXXXXX").string();
    if (::mkdtemp(Template.data())) Root = Template;
  }
  ~TBenchFolder() {
    std::error_code Error;
    fs::remove_all(Root, Error);
  }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;
  fs::path Root;
};

int OpenFiles() {
  int Count = 0;
  if (DIR* Listing = ::opendir("/proc/self/fd")) {
    while (const dirent* Entry = ::readdir(Listing)) Count += Entry->d_name[0] != '.';
    ::closedir(Listing);
  }
  return Count - 1;  // the listing's own
}

int MostOpen = 0;
void CountOpenFiles(const QByteArray&) { MostOpen = std::max(MostOpen, OpenFiles()); }

struct TMediaSet {
  TBenchFolder Folder;
  std::vector<fs::path> Files;
  TBannerProject Project;
};

std::unique_ptr<TMediaSet> MakeSet(int Count, size_t Bytes) {
  auto Set = std::make_unique<TMediaSet>();
  const fs::path Pictures = Set->Folder.Root / "pictures";
  fs::create_directories(Pictures);
  std::string Content(Bytes, '\0');
  for (size_t I = 0; I < Bytes; ++I) Content[I] = static_cast<char>((I * 2654435761u) >> 13);
  for (int I = 0; I < Count; ++I) {
    const fs::path File = Pictures / ("picture" + std::to_string(I) + ".png");
    const int Fd = ::open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (size_t Done = 0; Fd >= 0 && Done < Bytes;) {
      const ssize_t Written = ::write(Fd, Content.data() + Done, Bytes - Done);
      if (Written <= 0) break;
      Done += static_cast<size_t>(Written);
    }
    if (Fd >= 0) ::close(Fd);
    Set->Files.push_back(File);
    auto Image = std::make_unique<TBackgroundImage>();
    Image->FileName = ToStoredPath(Utf8ToUtf16(File.string()));
    Set->Project.BgImages.push_back(std::move(Image));
  }
  ::sync();
  return Set;
}

// The baseline: each file copied through a buffer into a folder, then the
// file system written to the disk once.
void CopyByHand(const std::vector<fs::path>& Files, const fs::path& Into) {
  fs::create_directories(Into);
  std::vector<char> Buffer(size_t{1} << 16);
  for (const fs::path& File : Files) {
    const int In = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
    const int Out = ::open((Into / File.filename()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (ssize_t Read; In >= 0 && Out >= 0 && (Read = ::read(In, Buffer.data(), Buffer.size())) > 0;) {
      if (::write(Out, Buffer.data(), static_cast<size_t>(Read)) != Read) break;
    }
    if (In >= 0) ::close(In);
    if (Out >= 0) ::close(Out);
  }
  const int Folder = ::open(Into.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::syncfs(Folder);
  ::close(Folder);
}

void Baseline(benchmark::State& State, int Count, size_t Bytes) {
  const auto Set = MakeSet(Count, Bytes);
  int Round = 0;
  for (auto _ : State) {
    const fs::path Into = Set->Folder.Root / ("copy" + std::to_string(Round++));
    CopyByHand(Set->Files, Into);
    State.PauseTiming();
    fs::remove_all(Into);
    State.ResumeTiming();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * Count * static_cast<int64_t>(Bytes));
}

void Save(benchmark::State& State, int Count, size_t Bytes) {
  const auto Set = MakeSet(Count, Bytes);
  const TNoTemplates Catalogue;
  int Round = 0;
  const int Before = OpenFiles();
  MostOpen = Before;
  SetWorkFileCreatedHook(CountOpenFiles);
  for (auto _ : State) {
    const fs::path Into = Set->Folder.Root / ("save" + std::to_string(Round++));
    State.PauseTiming();
    fs::create_directories(Into);
    State.ResumeTiming();
    SaveProject(Set->Project, Catalogue, Utf8ToUtf16((Into / "banner.ini").string()), true);
    State.PauseTiming();
    fs::remove_all(Into);
    State.ResumeTiming();
  }
  SetWorkFileCreatedHook(nullptr);
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * Count * static_cast<int64_t>(Bytes));
  State.counters["OpenFiles"] = MostOpen;
  State.counters["OpenBefore"] = Before;
}

size_t LargeBytes() {
  const char* Asked = std::getenv("LUMIVOX_BENCH_LARGE_MB");
  const long Megabytes = Asked ? std::atol(Asked) : 30;
  return static_cast<size_t>(std::max(1L, Megabytes)) << 20;
}

void CopySmallByHand(benchmark::State& State) { Baseline(State, 2000, 2048); }
void SaveSmallPictures(benchmark::State& State) { Save(State, 2000, 2048); }
void CopyLargeByHand(benchmark::State& State) { Baseline(State, 3, LargeBytes()); }
void SaveLargeFiles(benchmark::State& State) { Save(State, 3, LargeBytes()); }

BENCHMARK(CopySmallByHand)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SaveSmallPictures)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CopyLargeByHand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SaveLargeFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

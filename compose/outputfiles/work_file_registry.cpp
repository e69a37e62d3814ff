#include "compose/outputfiles/work_file_registry.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumivox {
namespace {

// A slot's sequence is odd while its path is being written; a handler
// copies the path and uses it only when the sequence was even, the slot in
// use and the sequence unchanged afterwards.
struct TSlot {
  std::atomic<unsigned> Sequence{0};
  std::atomic<bool> Used{false};
  std::atomic<bool> Claimed{false};
  char Path[PATH_MAX] = {};
};

constexpr int SlotCount = 64;
TSlot Slots[SlotCount];

// A group: its folder's descriptor and the ending its files' names share.
struct TGroupSlot {
  std::atomic<unsigned> Sequence{0};
  std::atomic<bool> Used{false};
  std::atomic<bool> Claimed{false};
  int FolderFd = -1;
  char Suffix[32] = {};
};

constexpr int GroupSlotCount = 16;
TGroupSlot GroupSlots[GroupSlotCount];

// The whole steps under way, or Ending once the process is ending: a step
// that would start then waits for the end instead.
constexpr int Ending = -1;
std::atomic<int> WholeSteps{0};
std::atomic<int> PendingStatus{-1};

static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

void RemoveRegisteredFiles() {
  char Copy[PATH_MAX];
  for (TSlot& Slot : Slots) {
    const unsigned Before = Slot.Sequence.load();
    if ((Before & 1) != 0 || !Slot.Used.load()) continue;
    std::memcpy(Copy, Slot.Path, sizeof Copy);
    Copy[PATH_MAX - 1] = 0;
    if (Slot.Sequence.load() != Before) continue;
    ::unlink(Copy);
  }
}

// The entry layout getdents64 fills in.
struct TDirEntry64 {
  uint64_t Inode;
  int64_t Offset;
  unsigned short Length;
  unsigned char Type;
  char Name[1];
};

bool EndsWith(const char* Name, const char* Suffix) {
  const size_t NameLength = std::strlen(Name), SuffixLength = std::strlen(Suffix);
  return NameLength >= SuffixLength && std::memcmp(Name + NameLength - SuffixLength, Suffix, SuffixLength) == 0;
}

// Removes the files of Folder ending with Suffix, listing it with the bare
// system call (nothing here may allocate). Answers how many went.
int RemoveEnding(int Folder, const char* Suffix) {
  const int Listing = ::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Listing < 0) return 0;
  alignas(8) char Buffer[4096];
  int Removed = 0;
  for (;;) {
    const long Got = ::syscall(SYS_getdents64, Listing, Buffer, sizeof Buffer);
    if (Got <= 0) break;
    for (long At = 0; At < Got;) {
      const auto* Entry = reinterpret_cast<const TDirEntry64*>(Buffer + At);
      if (EndsWith(Entry->Name, Suffix) && ::unlinkat(Listing, Entry->Name, 0) == 0) ++Removed;
      At += Entry->Length;
    }
  }
  ::close(Listing);
  return Removed;
}

void RemoveRegisteredGroups() {
  char Suffix[sizeof TGroupSlot::Suffix];
  for (TGroupSlot& Slot : GroupSlots) {
    const unsigned Before = Slot.Sequence.load();
    if ((Before & 1) != 0 || !Slot.Used.load()) continue;
    const int Folder = Slot.FolderFd;
    std::memcpy(Suffix, Slot.Suffix, sizeof Suffix);
    Suffix[sizeof Suffix - 1] = 0;
    if (Slot.Sequence.load() != Before || Suffix[0] == 0) continue;
    // Removing entries while listing may hide others from that listing:
    // again until a pass finds none.
    for (int Pass = 0; Pass < 8 && RemoveEnding(Folder, Suffix) > 0; ++Pass) {
    }
  }
}

[[noreturn]] void EndNow(int Status) {
  RemoveRegisteredFiles();
  RemoveRegisteredGroups();
  ::_exit(Status);
}

// Ends the process unless a step is under way.
void EndWhenNoStep() {
  int None = 0;
  if (WholeSteps.compare_exchange_strong(None, Ending)) EndNow(PendingStatus.load());
}

}  // namespace

int RegisterWorkFile(const QByteArray& Path) {
  if (Path.size() >= PATH_MAX) return -1;
  for (int Index = 0; Index < SlotCount; ++Index) {
    TSlot& Slot = Slots[Index];
    bool Free = false;
    if (!Slot.Claimed.compare_exchange_strong(Free, true)) continue;
    Slot.Sequence.fetch_add(1);
    std::memcpy(Slot.Path, Path.constData(), static_cast<size_t>(Path.size()));
    Slot.Path[Path.size()] = 0;
    Slot.Used.store(true);
    Slot.Sequence.fetch_add(1);
    return Index;
  }
  return -1;
}

void UnregisterWorkFile(int Index) {
  if (Index < 0 || Index >= SlotCount) return;
  TSlot& Slot = Slots[Index];
  Slot.Sequence.fetch_add(1);
  Slot.Used.store(false);
  Slot.Sequence.fetch_add(1);
  Slot.Claimed.store(false);
}

int RegisterWorkGroup(int FolderFd, const QByteArray& Suffix) {
  if (Suffix.isEmpty() || Suffix.size() >= static_cast<qsizetype>(sizeof TGroupSlot::Suffix)) return -1;
  for (int Index = 0; Index < GroupSlotCount; ++Index) {
    TGroupSlot& Slot = GroupSlots[Index];
    bool Free = false;
    if (!Slot.Claimed.compare_exchange_strong(Free, true)) continue;
    Slot.Sequence.fetch_add(1);
    Slot.FolderFd = FolderFd;
    std::memcpy(Slot.Suffix, Suffix.constData(), static_cast<size_t>(Suffix.size()));
    Slot.Suffix[Suffix.size()] = 0;
    Slot.Used.store(true);
    Slot.Sequence.fetch_add(1);
    return Index;
  }
  return -1;
}

void UnregisterWorkGroup(int Index) {
  if (Index < 0 || Index >= GroupSlotCount) return;
  TGroupSlot& Slot = GroupSlots[Index];
  Slot.Sequence.fetch_add(1);
  Slot.Used.store(false);
  Slot.Sequence.fetch_add(1);
  Slot.Claimed.store(false);
}

void EndProcessAtOnce(int Status) {
  // Noted first: a step that ends meanwhile finds it and ends the process.
  PendingStatus.store(Status);
  EndWhenNoStep();
}

TWholeStep::TWholeStep() {
  for (int Steps = WholeSteps.load();;) {
    // The process is ending: this step never starts.
    if (Steps == Ending) {
      for (;;) ::pause();
    }
    if (WholeSteps.compare_exchange_weak(Steps, Steps + 1)) return;
  }
}

TWholeStep::~TWholeStep() {
  if (WholeSteps.fetch_sub(1) == 1 && PendingStatus.load() >= 0) EndWhenNoStep();
}

}  // namespace lumivox

#include "compose/outputfiles/work_file_registry.h"

#include <atomic>
#include <climits>
#include <cstring>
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

[[noreturn]] void EndNow(int Status) {
  RemoveRegisteredFiles();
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

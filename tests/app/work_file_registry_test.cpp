// The registry of work files that a second stop signal removes: its slots
// are freed and taken again however many work files come and go.
#include "compose/outputfiles/work_file_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lumivox {
namespace {

bool Put(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::WriteOnly) && File.write("work") == 4;
}

// Every slot taken, one freed: the next work file gets that slot, and with
// all taken none is given.
TEST(WorkFileRegistry, AFreedSlotIsTakenAgain) {
  std::vector<int> Taken;
  for (int Slot; (Slot = RegisterWorkFile("/nowhere/a.gif.abcdef.part")) >= 0;) Taken.push_back(Slot);
  ASSERT_GE(Taken.size(), 2u);
  EXPECT_EQ(RegisterWorkFile("/nowhere/full.part"), -1);
  const int Freed = Taken[Taken.size() / 2];
  UnregisterWorkFile(Freed);
  EXPECT_EQ(RegisterWorkFile("/nowhere/b.gif.abcdef.part"), Freed);
  for (int Slot : Taken) UnregisterWorkFile(Slot);
}

// Long after many more work files than there are slots have come and gone,
// ending at once still removes the ones registered last.
TEST(WorkFileRegistry, EndingAtOnceRemovesTheLatestFilesAfterManyHaveComeAndGone) {
  QTemporaryDir Dir;
  for (int Round = 0; Round < 200; ++Round) {
    const int Slot = RegisterWorkFile(QFile::encodeName(Dir.filePath(QStringLiteral("old%1.part").arg(Round))));
    ASSERT_GE(Slot, 0) << "round " << Round;
    UnregisterWorkFile(Slot);
  }
  const QStringList Latest = {Dir.filePath(QStringLiteral("a.gif.abcdef.part")), Dir.filePath(QStringLiteral("a.html.abcdef.part"))};
  for (const QString& Path : Latest) ASSERT_TRUE(Put(Path));
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    for (const QString& Path : Latest) RegisterWorkFile(QFile::encodeName(Path));
    EndProcessAtOnce(130);
    ::_exit(0);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 130);
  for (const QString& Path : Latest) EXPECT_FALSE(QFile::exists(Path)) << Path.toStdString();
}

}  // namespace
}  // namespace lumivox

// WriteSet: a set of files appears whole or not at all, after a failure and
// after an interrupt alike.
#include "scene/file_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "scene/testing/band_fixture.h"
#include "scene/testing/interrupt.h"

namespace quelvo {
namespace {

namespace fs = std::filesystem;
using testing::FolderSnapshot;
using testing::TempDir;

// An earlier set of three files, and a new set of those three and one in a
// folder the new set makes.
struct Sets {
  explicit Sets(const TempDir& dir) : dir(dir) {
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
      testing::WriteBytes(dir.file(name), std::string("old ") + name);
    earlier = FolderSnapshot(dir.path());
  }
  void Write(WriteSet& set, const WriteChunk& write = nullptr) const {
    set.MakeFolders(dir.file("new/sub"));
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
      set.Add(dir.file(name), {"new ", name}, write);
    set.Add(dir.file("new/sub/d.dat"), "new d.dat", write);
  }
  std::map<std::string, std::string> Later() const {
    return {{"a.dat", "new a.dat"}, {"b.dat", "new b.dat"}, {"c.dat", "new c.dat"},
            {"new", "/"},           {"new/sub", "/"},       {"new/sub/d.dat", "new d.dat"}};
  }
  const TempDir& dir;
  std::map<std::string, std::string> earlier;
};

TEST(WriteSetTest, WrittenWholeWithNoTemporaryLeft) {
  TempDir dir;
  Sets sets(dir);
  WriteSet set;
  sets.Write(set);
  set.Commit();
  EXPECT_EQ(FolderSnapshot(dir.path()), sets.Later());
}

TEST(WriteSetTest, AFailedSetLeavesTheFolderAsItWas) {
  struct Case {
    const char* what;
    ExistingTarget existing;
    std::string in_the_way;  // made before the set is written
    std::size_t room;        // bytes the disk takes
    FileWriteError::Step step;
    int code;
    std::string path;  // named by the error
  };
  const Case cases[] = {
      {"the disk fills up at the third file", ExistingTarget::Replace, "", 20,
       FileWriteError::Step::Write, ENOSPC, "c.dat"},
      {"a folder stands where the last file goes", ExistingTarget::Replace, "new/sub/d.dat/x", 1000,
       FileWriteError::Step::Place, EISDIR, "new/sub/d.dat"},
      {"a file there, not to be replaced", ExistingTarget::Refuse, "", 1000,
       FileWriteError::Step::Place, EEXIST, "a.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Sets sets(dir);
    if (!c.in_the_way.empty()) fs::create_directories(dir.file(c.in_the_way));
    const auto before = FolderSnapshot(dir.path());
    std::size_t room = c.room;
    const WriteChunk disk = [&room](int fd, const void* data, std::size_t size) -> ssize_t {
      if (room == 0) return errno = ENOSPC, -1;
      const std::size_t n = std::min(size, room);
      room -= n;
      return ::write(fd, data, n);
    };
    try {
      WriteSet set(c.existing);
      sets.Write(set, disk);
      set.Commit();
      ADD_FAILURE() << "no error";
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.step(), c.step);
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(e.path(), dir.file(c.path));
    }
    EXPECT_EQ(FolderSnapshot(dir.path()), before);
  }
}

// Interrupted while the files are written or renamed, the process ends by
// the signal and leaves the earlier set; once the last rename is done, the
// new one. Never a temporary, a kept old file or a folder of a set undone.
TEST(WriteSetTest, AnInterruptLeavesTheWholeEarlierSetOrTheWholeNewOne) {
  struct Case {
    const char* step;
    std::size_t count;
    int sig;
    bool later;  // the new set is in place
  };
  const Case cases[] = {
      {"written", 2, SIGINT, false},
      {"placed", 1, SIGTERM, false},
      {"placed", 3, SIGHUP, false},
      {"placed", 4, SIGINT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.count) + " " + ::strsignal(c.sig));
    TempDir dir;
    Sets sets(dir);
    const auto run = testing::RunInChild(
        [&] {
          WriteSet set;
          sets.Write(set);
          set.Commit();
          return 0;
        },
        c.step, c.count, c.sig);
    ASSERT_TRUE(run.interrupted);
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.sig)
        << testing::StatusText(run.status);
    EXPECT_EQ(FolderSnapshot(dir.path()), c.later ? sets.Later() : sets.earlier);
  }
}

}  // namespace
}  // namespace quelvo

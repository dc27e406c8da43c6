#include "scene/file_write.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "scene/errors.h"

namespace quelvo {

namespace {

[[noreturn]] void CannotCreate(const std::string& path) {
  throw QuelvoError(ErrorKind::CannotCreate, path);
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

}  // namespace

int CreateFileBeside(const std::string& targetPath, const std::string& suffix, std::string& name) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  std::mt19937 random(seed() ^ (static_cast<unsigned>(getpid()) << 8) ^ counter++);
  const std::filesystem::path target = targetPath;
  const std::filesystem::path folder = FolderOf(target);
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t added = 1 + 1 + 9 + 1 + suffix.size();  // "." name "." number "." suffix
  const std::size_t room = limit > static_cast<long>(added)
                               ? static_cast<std::size_t>(limit) - added
                               : std::size_t{255} - added;
  std::string stem = target.filename().string();
  if (stem.size() > room) {
    std::size_t cut = room;
    // Not inside a UTF-8 sequence: back up over its continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Built step by step: a chain of + starting from a literal sets off a
    // false -Wrestrict in GCC 12 at -O3.
    std::string leaf = ".";
    leaf += stem;
    leaf += '.';
    leaf += std::to_string(random() % 1000000000u);
    leaf += '.';
    leaf += suffix;
    name = (folder / leaf).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int WriteAllBytes(int fd, const void* data, std::size_t size, const WriteChunk& write) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        write ? write(fd, bytes + done, size - done) : ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno ? errno : EIO;
    }
    if (n == 0) return ENOSPC;  // nothing more fits
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0) {
    // Some file systems cannot sync a folder; the files themselves are on the disk.
  }
  ::close(fd);
}

void ReplaceFile(const std::string& path, const std::string& bytes, const WriteChunk& write) {
  if (path.empty()) CannotCreate(path);
  // A symbolic link is written through, as opening it for writing would,
  // also when the file it names does not exist yet: the link stays a link.
  std::filesystem::path target = path;
  struct stat st {};
  for (int hops = 0; ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++hops) {
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(target, error);
    if (error || hops == 40) CannotCreate(path);  // a loop of links
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  const bool exists = ::stat(target.c_str(), &st) == 0;
  // Only a regular file is replaced: not a folder, device or pipe of that
  // name, and not a file this user may not write.
  if (exists && (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)) CannotCreate(path);

  WriteSet set(ExistingTarget::Replace);
  try {
    set.Add(target.string(), bytes, write);
    set.Commit();
  } catch (const FileWriteError& e) {
    if (e.step() == FileWriteError::Step::Write)
      throw QuelvoError(ErrorKind::IoError, path, e.code());
    CannotCreate(path);
  }
}

// ---------------------------------------------------------------------------
// WriteSet

FileWriteError::FileWriteError(Step step, std::string path, int code)
    : std::runtime_error(path + ": " + std::strerror(code)),
      step_(step),
      path_(std::move(path)),
      code_(code) {}

// What a set has done so far, in the form its undoing needs. Changed only
// under RegistryLock; read by the signal handler.
struct WriteSet::State {
  struct Target {
    std::string path;
    std::string temporary;        // written, not yet placed
    std::string backup;           // the replaced file, kept until the set is committed
    bool backup_is_link = false;  // a second name of it (else the file moved there)
    bool existed = false;
    bool placed = false;
  };
  ExistingTarget existing = ExistingTarget::Replace;
  std::vector<std::string> folders;  // made by the set, outermost first
  std::vector<Target> targets;
  bool committed = false;
};

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
static_assert(std::atomic<int>::is_always_lock_free);

// 0: free; 1: a thread changes the registry; 2: a signal handler is undoing
// the sets and ending the process.
std::atomic<int> g_busy{0};
// A signal that arrived in another thread while the registry was changing:
// the changing thread acts on it when done.
std::atomic<int> g_pending{0};
// The uncommitted and committing sets of the process. Never freed, so that
// a handler running at exit still finds it.
std::vector<WriteSet::State*>& Sets() {
  static auto* sets = new std::vector<WriteSet::State*>;
  return *sets;
}
struct sigaction g_previous[std::size(kSignals)];
bool g_installed[std::size(kSignals)] = {};
std::atomic<WriteSetProbe> g_probe{nullptr};

void Probe(const char* step, std::size_t count) {
  if (const WriteSetProbe probe = g_probe.load()) probe(step, count);
}

// Takes back what a set has done. Async-signal-safe: unlink, rename and
// rmdir over strings already made.
void Undo(const WriteSet::State& s) {
  for (auto it = s.targets.rbegin(); it != s.targets.rend(); ++it) {
    if (!it->temporary.empty()) ::unlink(it->temporary.c_str());
    if (!it->backup.empty()) {
      // A second name of a file still in place is only dropped.
      if (it->placed || !it->backup_is_link)
        ::rename(it->backup.c_str(), it->path.c_str());
      else
        ::unlink(it->backup.c_str());
    } else if (it->placed && !it->existed) {
      ::unlink(it->path.c_str());
    }
  }
  for (auto it = s.folders.rbegin(); it != s.folders.rend(); ++it) ::rmdir(it->c_str());
}

// An interrupted set: undone, or, when its last rename committed it, rid of
// the replaced files it still keeps. Async-signal-safe.
void Settle(const WriteSet::State& s) {
  if (!s.committed) return Undo(s);
  for (const auto& t : s.targets)
    if (!t.backup.empty()) ::unlink(t.backup.c_str());
}

// Ends the process with sig's default action (normally its end, with the
// status a shell reports as killed by sig).
[[noreturn]] void EndBySignal(int sig) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(sig, &plain, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

// Undoes every set and ends the process, unless another thread is changing
// the registry (it does this when done) or another handler is at it.
void UndoAllAndEnd(int sig) {
  int expected = 0;
  if (!g_busy.compare_exchange_strong(expected, 2)) {
    if (expected == 1) g_pending.store(sig);
    return;
  }
  for (const WriteSet::State* s : Sets()) Settle(*s);
  EndBySignal(sig);
}

extern "C" void OnInterrupt(int sig) {
  const int saved = errno;
  UndoAllAndEnd(sig);
  errno = saved;
}

sigset_t InterruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals) sigaddset(&set, sig);
  return set;
}

// Holds the registry: the interrupt signals blocked in this thread, and
// other threads' handlers deferred to the end of the hold.
class RegistryLock {
 public:
  RegistryLock() {
    const sigset_t block = InterruptSignals();
    ::pthread_sigmask(SIG_BLOCK, &block, &old_);
    int expected = 0;
    while (!g_busy.compare_exchange_weak(expected, 1)) {
      expected = 0;
      ::sched_yield();  // 2: a handler is ending the process
    }
  }
  ~RegistryLock() {
    g_busy.store(0);
    if (const int sig = g_pending.exchange(0)) UndoAllAndEnd(sig);
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);  // a signal held back arrives now
  }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;

 private:
  sigset_t old_;
};

// Under the lock: the handler while any set is alive, for the signals whose
// action is the default one.
void InstallHandlers() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction current {};
    if (::sigaction(kSignals[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = OnInterrupt;
    handler.sa_mask = InterruptSignals();
    handler.sa_flags = SA_RESTART;
    g_installed[i] = ::sigaction(kSignals[i], &handler, &g_previous[i]) == 0;
  }
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (g_installed[i]) {
      ::sigaction(kSignals[i], &g_previous[i], nullptr);
      g_installed[i] = false;
    }
}

// A second name for the file at path, beside it, or "" where the file
// system has no hard links.
std::string LinkBeside(const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name;
    const int fd = CreateFileBeside(path, "old", name);
    if (fd < 0) return {};
    ::close(fd);
    ::unlink(name.c_str());
    if (::link(path.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) return {};
  }
  return {};
}

// A name beside path that no one uses yet (for moving the file there).
std::string FreeNameBeside(const std::string& path) {
  std::string name;
  const int fd = CreateFileBeside(path, "old", name);
  if (fd < 0) return {};
  ::close(fd);
  ::unlink(name.c_str());
  return name;
}

// Renames temp to path without replacing anything there: the no-replace
// rename where the file system has it, else a hard link, which fails on an
// existing name as well. Returns 0 or errno.
int RenameNoReplace(const std::string& temp, const std::string& path) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
  if (::link(temp.c_str(), path.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

// The reason a target cannot be placed as the set stands, or 0.
int TargetInTheWay(const std::string& path, ExistingTarget existing) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  if (existing == ExistingTarget::Refuse) return EEXIST;
  return S_ISDIR(st.st_mode) ? EISDIR : 0;
}

}  // namespace

void SetWriteSetProbe(WriteSetProbe probe) {
  g_probe.store(probe);
}

WriteSet::WriteSet(ExistingTarget existing) : state_(std::make_unique<State>()) {
  state_->existing = existing;
  RegistryLock lock;
  if (Sets().empty()) InstallHandlers();
  Sets().push_back(state_.get());
}

WriteSet::~WriteSet() {
  RegistryLock lock;
  if (!state_->committed) Undo(*state_);
  auto& sets = Sets();
  sets.erase(std::find(sets.begin(), sets.end(), state_.get()));
  if (sets.empty()) RemoveHandlers();
}

void WriteSet::MakeFolders(const std::string& folder) {
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  std::vector<std::string> missing;  // outermost first
  for (std::filesystem::path p = trimmed; !p.empty();) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) break;
    missing.insert(missing.begin(), p.string());
    const std::filesystem::path parent = p.parent_path();
    if (parent == p) break;
    p = parent;
  }
  for (const std::string& f : missing) {
    int err = 0;
    {
      RegistryLock lock;
      if (::mkdir(f.c_str(), 0777) == 0)
        state_->folders.push_back(f);
      else
        err = errno;
    }
    struct stat st {};
    // Made meanwhile by someone else: not the set's to remove.
    if (err == EEXIST && ::stat(f.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (err != 0) throw FileWriteError(FileWriteError::Step::MakeFolder, f, err);
  }
}

void WriteSet::Add(const std::string& target, std::initializer_list<std::string_view> parts,
                   const WriteChunk& write) {
  if (const int err = TargetInTheWay(target, state_->existing))
    throw FileWriteError(FileWriteError::Step::Place, target, err);
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  int fd = -1;
  {
    RegistryLock lock;
    std::string temporary;
    fd = CreateFileBeside(target, "tmp", temporary);
    if (fd < 0) {
      const int err = errno;
      throw FileWriteError(FileWriteError::Step::Create, target, err);
    }
    State::Target added;
    added.path = target;
    added.temporary = std::move(temporary);
    state_->targets.push_back(std::move(added));
  }
  if (replacing) {
    // The replacement keeps the mode and, where allowed, the owner.
    if (::fchmod(fd, old.st_mode & 07777) != 0 || ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Best effort: a replacement of another owner's file may stay this user's.
    }
  }
  int err = 0;
  for (const std::string_view part : parts)
    if (err == 0) err = WriteAllBytes(fd, part.data(), part.size(), write);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    RegistryLock lock;
    ::unlink(state_->targets.back().temporary.c_str());
    state_->targets.pop_back();
    throw FileWriteError(FileWriteError::Step::Write, target, err);
  }
  Probe("written", state_->targets.size());
}

void WriteSet::Commit() {
  State& s = *state_;
  // Every target checked before any is replaced.
  for (const auto& t : s.targets)
    if (const int err = TargetInTheWay(t.path, s.existing))
      throw FileWriteError(FileWriteError::Step::Place, t.path, err);
  for (std::size_t i = 0; i < s.targets.size(); ++i) {
    State::Target& t = s.targets[i];
    const bool last = i + 1 == s.targets.size();
    int err = 0;
    {
      RegistryLock lock;
      if (s.existing == ExistingTarget::Refuse) {
        err = RenameNoReplace(t.temporary, t.path);
      } else {
        struct stat st {};
        t.existed = ::lstat(t.path.c_str(), &st) == 0;
        // The last rename commits the set: its old file is never needed back.
        if (t.existed && !last) {
          t.backup = LinkBeside(t.path);
          t.backup_is_link = !t.backup.empty();
          if (t.backup.empty()) {
            t.backup = FreeNameBeside(t.path);
            if (t.backup.empty() || ::rename(t.path.c_str(), t.backup.c_str()) != 0) {
              err = errno ? errno : EIO;
              t.backup.clear();
            }
          }
        }
        if (err == 0 && ::rename(t.temporary.c_str(), t.path.c_str()) != 0) err = errno;
      }
      if (err == 0) {
        t.temporary.clear();
        t.placed = true;
        s.committed = last;
      }
    }
    if (err != 0) throw FileWriteError(FileWriteError::Step::Place, t.path, err);
    Probe("placed", i + 1);
  }
  s.committed = true;  // also a set of no files
  std::set<std::string> folders;
  for (auto& t : s.targets) {
    if (!t.backup.empty()) {
      RegistryLock lock;
      ::unlink(t.backup.c_str());
      t.backup.clear();
    }
    folders.insert(FolderOf(t.path).string());
  }
  // Make the new names themselves durable; a failure here loses nothing.
  for (const auto& folder : folders) SyncFolder(folder);
}

}  // namespace quelvo

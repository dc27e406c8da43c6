#include "scene/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>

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

  std::string temporary;
  const int fd = CreateFileBeside(target.string(), "tmp", temporary);
  if (fd < 0) CannotCreate(path);
  if (exists) {
    // The replacement keeps the mode and, where allowed, the owner.
    if (::fchmod(fd, st.st_mode & 07777) != 0 || ::fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Best effort: a replacement of another owner's file may stay this user's.
    }
  }
  int err = WriteAllBytes(fd, bytes.data(), bytes.size(), write);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temporary.c_str());
    throw QuelvoError(ErrorKind::IoError, path, err);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    CannotCreate(path);
  }
  // Make the new name itself durable; a failure here loses nothing.
  SyncFolder(FolderOf(target).string());
}

}  // namespace quelvo

/*
 * Opens files and reads them with limits, and words the reasons when that fails. ReadWholeFile
 * drives the usual path: it constructs a ReadableFile, which opens the name and takes its status,
 * then calls RequireRegular, compares the size with the limit and fills a buffer through ReadUpTo.
 * Failures on the way are raised as FileReadError, whose fault decides what code and size mean,
 * and FileReadReason turns it into English. The descriptor belongs to the ReadableFile and is
 * closed with it, also when an exception passes.
 */
#include "scene/file_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace quelvo {

FileReadError::FileReadError(FileReadFault fault, std::string path, int code, std::int64_t size)
    : std::runtime_error("file read error"),
      fault_(fault),
      path_(std::move(path)),
      code_(code),
      size_(size) {}

// For ENOENT the folder is looked up at the time of this call, so the wording reflects the disk
// now and not when the open failed.
std::string OpenFailureReason(const std::string& path, int err) {
  switch (err) {
    case ENOENT: {
      // A missing file in an existing folder, or a missing folder on the way.
      const auto slash = path.find_last_of('/');
      if (slash == std::string::npos) return "no such file";
      // "data/a.bin" gives "data"; "/a.bin" has its slash at 0, where substr would give an empty
      // name, so the root is named directly.
      const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
      struct stat st {};
      if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "no such folder on the way to the file";
      return "no such file";
    }
    case ENOTDIR:
      return "no such folder on the way to the file";
    case ELOOP:
      return "a loop of symbolic links on the way to the file";
    case ENAMETOOLONG:
      return "the name is too long";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "is a folder";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case ENXIO:
      return "a device that is not there";
    case ENOMEM:
      return "not enough memory to read it";
    default:
      return std::string("cannot be opened: ") + std::strerror(err);
  }
}

std::string FileReadReason(const FileReadError& e) {
  switch (e.fault()) {
    case FileReadFault::Open:
      return OpenFailureReason(e.path(), e.code());
    case FileReadFault::Folder:
      return "is a folder";
    case FileReadFault::Device:
      return "a device, not a regular file";
    case FileReadFault::Pipe:
      return "a pipe, not a regular file";
    case FileReadFault::Socket:
      return "a socket, not a regular file";
    case FileReadFault::TooLarge:
      // For this fault code is the limit in bytes and not an errno, so it must not go to strerror.
      return "too large: " + std::to_string(e.size()) + " bytes, more than " +
             std::to_string(e.code()) + " (the most a file of its kind holds)";
    case FileReadFault::Read:
      return std::string("read error: ") + std::strerror(e.code());
    case FileReadFault::NoMemory:
      return "not enough memory to read it";
  }
  return "cannot be read";
}

ReadableFile::ReadableFile(const std::string& path) : path_(path) {
  // A signal can interrupt open before it finishes; that is no failure of the file, so the call is
  // repeated.
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    const int err = path.empty() ? ENOENT : errno;
    throw FileReadError(FileReadFault::Open, path, err);
  }
  if (::fstat(fd_, &status_) != 0) {
    // errno is saved before close, which may overwrite it. The close is done by hand because the
    // destructor does not run for an object whose constructor throws.
    const int err = errno;
    ::close(fd_);
    throw FileReadError(FileReadFault::Read, path, err);
  }
  if (S_ISREG(status_.st_mode)) {
    // F_SETFL replaces the status flags as a whole, so the current ones are read first and only
    // O_NONBLOCK is taken out. Anything but a regular file stays non-blocking.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  }
}

ReadableFile::~ReadableFile() {
  ::close(fd_);
}

void ReadableFile::RequireRegular() const {
  const mode_t mode = status_.st_mode;
  if (S_ISREG(mode)) return;
  // A type that none of the tests recognises is reported as a device.
  const FileReadFault fault = S_ISDIR(mode)                    ? FileReadFault::Folder
                              : S_ISFIFO(mode)                 ? FileReadFault::Pipe
                              : S_ISSOCK(mode)                 ? FileReadFault::Socket
                              : S_ISCHR(mode) || S_ISBLK(mode) ? FileReadFault::Device
                                                               : FileReadFault::Device;
  throw FileReadError(fault, path_);
}

// When this throws, dst may already hold part of the data and the file position has moved on.
std::size_t ReadUpTo(int fd, void* dst, std::size_t n, const std::string& path) {
  auto* bytes = static_cast<char*>(dst);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, bytes + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw FileReadError(FileReadFault::Read, path, errno);
    // A read of 0 bytes means the end of the file, so a count below n is a normal result and not
    // an error.
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

std::size_t ReadableFile::ReadUpTo(void* dst, std::size_t n) const {
  // The qualifier is needed: inside the class the plain name finds the member, which hides the
  // free function.
  return quelvo::ReadUpTo(fd_, dst, n, path_);
}

std::string ReadWholeFile(const std::string& path, std::size_t limit) {
  const ReadableFile file(path);
  file.RequireRegular();
  const auto size = static_cast<std::uint64_t>(file.status().st_size);
  // The error carries the limit as an int, so a larger limit is capped at 2147483647 for the
  // message only; the checks use limit itself.
  const int most = static_cast<int>(std::min<std::size_t>(limit, 0x7fffffff));
  if (size > limit) throw FileReadError(FileReadFault::TooLarge, path, most, file.status().st_size);
  std::string text;
  try {
    // The size found, and one byte more to see a file that grew.
    text.resize(static_cast<std::size_t>(size) + 1);
    std::size_t got = file.ReadUpTo(text.data(), text.size());
    // A full buffer means there may be more. With size 10 and limit 100 the buffer has 11 bytes; a
    // file that grew to 30 fills it, and it doubles to 22 and then 44, where the read stops at 30.
    // Growth ends at limit + 1 bytes, enough to prove the file too large.
    while (got == text.size() && text.size() <= limit) {
      text.resize(std::min(limit + 1, text.size() * 2));
      got += file.ReadUpTo(text.data() + got, text.size() - got);
    }
    // got is at most limit + 1 here, so the size reported is what was read and not the file's full
    // length.
    if (got > limit)
      throw FileReadError(FileReadFault::TooLarge, path, most, static_cast<std::int64_t>(got));
    // Cuts off the unused tail, at least the one extra byte when the file did not grow.
    text.resize(got);
  } catch (const std::bad_alloc&) {
    throw FileReadError(FileReadFault::NoMemory, path);
  }
  return text;
}

}  // namespace quelvo

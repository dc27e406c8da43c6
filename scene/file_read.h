// Reading files carefully, the other half of scene/file_write: a name the
// user or a file gave may lead to a pipe, a device, a folder, a loop of links
// or a file of gigabytes, and each of them is refused with its own reason
// before it can hang a program, fill its memory or be taken for something else.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quelvo {

// Why a file could not be read.
enum class FileReadFault {
  Open,      // the name cannot be opened: code holds errno (ENOENT, ENOTDIR, ELOOP,
             // ENAMETOOLONG, EACCES, EMFILE...)
  Folder,    // a folder
  Device,    // a character or block device
  Pipe,      // a pipe (FIFO)
  Socket,    // a socket
  TooLarge,  // more bytes than the reader takes: size holds the size found, code the limit
  Read,      // reading failed: code holds errno (EIO...)
  NoMemory,  // the bytes cannot be held
};

class FileReadError : public std::runtime_error {
 public:
  FileReadError(FileReadFault fault, std::string path, int code = 0, std::int64_t size = 0);
  FileReadFault fault() const { return fault_; }
  const std::string& path() const { return path_; }
  int code() const { return code_; }
  std::int64_t size() const { return size_; }

 private:
  FileReadFault fault_;
  std::string path_;
  int code_;
  std::int64_t size_;
};

// The reason in a few plain English words, without the path: "no such file",
// "no such folder on the way to the file", "a loop of symbolic links on the
// way to the file", "the name is too long", "permission denied", "is a
// folder", "a pipe, not a regular file", "too large: 104857600
// bytes, more than 1048576 (the most a file of its kind holds)", "read error: Input/output error",
// "not enough memory to read it"...
std::string FileReadReason(const FileReadError& error);

// The same reason for an errno of open or read.
std::string OpenFailureReason(const std::string& path, int err);

// A file opened for reading, closed with the object. It is opened without
// blocking, so that a pipe without a writer or a terminal named as the file
// cannot hang the program; a regular file is set to block again, so that it
// reads whole from a slow disk. The status is taken from the open file
// (fstat), so what is checked is what is read.
class ReadableFile {
 public:
  // Raises FileReadError(Open, errno) for a name that cannot be opened.
  explicit ReadableFile(const std::string& path);
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  const struct stat& status() const { return status_; }
  bool regular() const { return S_ISREG(status_.st_mode); }
  // Raises FileReadError(Folder, Device, Pipe or Socket) unless it is a regular file.
  void RequireRegular() const;
  // Reads up to n bytes from where the file stands, going on after short
  // reads and interruptions (EINTR); returns how many, fewer than n only at
  // the end of the file (or, for a pipe, of what it holds now). Raises
  // FileReadError(Read, errno).
  std::size_t ReadUpTo(void* dst, std::size_t n) const;

 private:
  std::string path_;
  int fd_ = -1;
  struct stat status_ {};
};

// Reads up to n bytes of fd from where it stands, as ReadableFile::ReadUpTo
// does; path names the file in the error.
std::size_t ReadUpTo(int fd, void* dst, std::size_t n, const std::string& path);

// A regular file read whole, at most limit bytes: anything but a regular
// file is refused by its kind, and a larger file by its size, once before
// anything is read (so a file of gigabytes costs nothing) and again while
// reading (a file that grows meanwhile). Raises FileReadError.
std::string ReadWholeFile(const std::string& path, std::size_t limit);

}  // namespace quelvo

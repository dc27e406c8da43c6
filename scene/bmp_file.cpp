#include "scene/bmp_file.h"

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

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch, the screen's

void Put16(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

}  // namespace

std::string BmpFileBytes(const Bitmap& bitmap) {
  const auto width = static_cast<std::uint32_t>(bitmap.width());
  const auto height = static_cast<std::uint32_t>(bitmap.height());
  const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
  const std::uint32_t imageSize = stride * height;
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
  std::string out(offset + imageSize, '\0');

  // BITMAPFILEHEADER
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, offset + imageSize);  // bfSize
  Put32(out, 10, offset);             // bfOffBits (bfReserved1/2 stay 0)
  // BITMAPINFOHEADER
  Put32(out, 14, kInfoHeaderSize);  // biSize
  Put32(out, 18, width);            // biWidth
  Put32(out, 22, height);           // biHeight > 0: rows from the bottom up
  Put16(out, 26, 1);                // biPlanes
  Put16(out, 28, 24);               // biBitCount
  Put32(out, 30, 0);                // biCompression = BI_RGB
  Put32(out, 34, imageSize);        // biSizeImage
  Put32(out, 38, kPixelsPerMetre);  // biXPelsPerMeter
  Put32(out, 42, kPixelsPerMetre);  // biYPelsPerMeter
  // biClrUsed and biClrImportant stay 0.

  for (std::uint32_t row = 0; row < height; ++row) {
    const Color* src = bitmap.row(static_cast<int>(height - 1 - row));
    char* dst = out.data() + offset + static_cast<std::size_t>(row) * stride;
    for (std::uint32_t x = 0; x < width; ++x) {
      const Color c = src[x];
      *dst++ = static_cast<char>(BlueOf(c));
      *dst++ = static_cast<char>(GreenOf(c));
      *dst++ = static_cast<char>(RedOf(c));
    }
  }
  return out;
}

namespace {

[[noreturn]] void CannotCreate(const std::string& path) {
  throw QuelvoError(ErrorKind::CannotCreate, path);
}

// A new file of a name no one else uses, beside the target, created with the
// ordinary mode 0666 (the umask applies). Returns the descriptor, or -1.
int CreateSibling(const std::filesystem::path& target, std::string& name) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  std::mt19937 random(seed() ^ (static_cast<unsigned>(getpid()) << 8) ^ counter++);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // The temporary name carries the target's name for whoever finds it after a
  // crash, shortened to keep within the folder's name limit: a legal target
  // name must never fail for its temporary's length.
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  constexpr std::size_t kAdded = 1 + 1 + 9 + 4;  // "." name "." number ".tmp"
  const std::size_t room = limit > static_cast<long>(kAdded)
                               ? static_cast<std::size_t>(limit) - kAdded
                               : std::size_t{255} - kAdded;
  std::string stem = target.filename().string();
  if (stem.size() > room) {
    std::size_t cut = room;
    // Not inside a UTF-8 sequence: back up over its continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string leaf = "." + stem + "." + std::to_string(random() % 1000000000u) + ".tmp";
    name = (folder / leaf).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes everything, going on after short writes and interruptions. Returns
// 0, or the errno of the failure.
int WriteAll(int fd, const std::string& bytes, const WriteChunk& write) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                            : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno ? errno : EIO;
    }
    if (n == 0) return ENOSPC;  // nothing more fits
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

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
  const int fd = CreateSibling(target, temporary);
  if (fd < 0) CannotCreate(path);
  if (exists) {
    // The replacement keeps the mode and, where allowed, the owner.
    if (::fchmod(fd, st.st_mode & 07777) != 0 || ::fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Best effort: a replacement of another owner's file may stay this user's.
    }
  }
  int err = WriteAll(fd, bytes, write);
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
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    if (::fsync(dir) != 0) {
      // Some file systems cannot sync a folder; the file itself is on the disk.
    }
    ::close(dir);
  }
}

void WriteBmpFile(const std::string& path, const Bitmap& bitmap) {
  ReplaceFile(path, BmpFileBytes(bitmap));
}

}  // namespace quelvo

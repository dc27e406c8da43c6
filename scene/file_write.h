// Writing files so that what the user had is never lost: each file goes to a
// new file beside its target, is flushed to the disk and only then renamed
// into place.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace quelvo {

// Writes one chunk to a file descriptor, as ::write does (returns the count
// written, or -1 with errno set).
using WriteChunk = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Creates a new file of a name no one else uses in the folder of target:
// ".NAME.NUMBER.SUFFIX", where NAME is target's name shortened to keep within
// the folder's name limit (a legal target name never fails for its
// temporary's length) and names the target for whoever finds the file after
// a crash. The file gets the ordinary mode (0666 less the umask). Returns its
// descriptor and sets name, or returns -1 with errno set.
int CreateFileBeside(const std::string& target, const std::string& suffix, std::string& name);

// Writes every byte, going on after short writes and interruptions (write
// defaults to ::write). Returns 0, or the errno of the failure (ENOSPC when
// nothing more fits).
int WriteAllBytes(int fd, const void* data, std::size_t size, const WriteChunk& write = nullptr);

// Flushes folder's entries (new and renamed names) to the disk, where the
// file system can; the files themselves are flushed by their writers.
void SyncFolder(const std::string& folder);

// Writes bytes as the file at path. The bytes go to a new file in the same
// folder, are flushed to the disk and then renamed over path, so a failed
// write never leaves path destroyed or half-written; the new file is removed
// on failure. A new file gets the ordinary mode (0666 less the umask); a
// replaced file keeps its mode. A path that cannot be created (missing
// folder, folder or read-only file of that name, no permission) raises
// QuelvoError(CannotCreate, path); a failed write raises QuelvoError(IoError,
// path, errno). write is the seam tests use to make writing fail.
void ReplaceFile(const std::string& path, const std::string& bytes,
                 const WriteChunk& write = nullptr);

}  // namespace quelvo

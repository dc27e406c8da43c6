// Writing files so that what the user had is never lost: each file goes to a
// new file beside its target, is flushed to the disk and only then renamed
// into place. A set of files (WriteSet) appears whole or not at all, also
// when the process is interrupted.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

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

// ---------------------------------------------------------------------------
// WriteSet: files that appear together or not at all.
//
// A tool that writes several files declares one WriteSet, makes its folders
// and adds its files through it, and commits it when every file is written:
//
//   WriteSet set(ExistingTarget::Refuse);   // or Replace (--force)
//   set.MakeFolders(out_dir);               // the missing ones, removed again on failure
//   for (const auto& f : files) set.Add(f.path, {f.header, f.pixels});
//   set.Commit();                           // all renamed into place, or none
//
// Add writes each file at once to a temporary file beside its target and
// flushes it to the disk (the caller may drop the bytes after it). Commit
// checks every target first (none may be a folder; with Refuse none may
// exist), then renames the temporaries into place; a file it replaces is kept
// under a hidden name until the last rename, which commits the set. A set
// destroyed without a successful Commit (an error, an exception) takes
// everything back: the temporaries removed, the replaced files returned, the
// new files and the folders it made removed.
//
// Interrupts: while any WriteSet is alive, SIGINT, SIGTERM and SIGHUP (where
// the program left them at their default action) undo every uncommitted set
// in the process in the same way and then end the process with that signal,
// as it would have ended without the set. So the folder holds the whole
// earlier set of files or the whole new one, and no temporary file. The
// handler uses only unlink, rename, rmdir and the signal calls; the sets'
// records change only with the signals blocked, so it never sees a half
// change. A program that handles these signals itself keeps its handlers,
// and its sets are undone only by their destructors.
// ---------------------------------------------------------------------------

// What a WriteSet does with a target that exists already.
enum class ExistingTarget {
  Refuse,   // the set fails (EEXIST), also for a file that appears meanwhile
  Replace,  // a regular file (or a link, itself) is replaced; a folder never
};

// A step of a WriteSet that failed; path is the folder or file concerned,
// code its errno (EEXIST for a target Refuse finds, EISDIR for a folder in
// the way of a target). what() is "path: reason".
class FileWriteError : public std::runtime_error {
 public:
  enum class Step {
    MakeFolder,  // a missing folder could not be made
    Create,      // the temporary file beside the target could not be made
    Write,       // writing or flushing the temporary file failed
    Place,       // the target is in the way, or the rename failed
  };
  FileWriteError(Step step, std::string path, int code);
  Step step() const { return step_; }
  const std::string& path() const { return path_; }
  int code() const { return code_; }

 private:
  Step step_;
  std::string path_;
  int code_;
};

class WriteSet {
 public:
  explicit WriteSet(ExistingTarget existing = ExistingTarget::Replace);
  ~WriteSet();  // without a successful Commit, undoes everything
  WriteSet(const WriteSet&) = delete;
  WriteSet& operator=(const WriteSet&) = delete;

  // Makes folder and its missing parents, outermost first; the ones made are
  // removed again if the set is not committed.
  void MakeFolders(const std::string& folder);

  // Writes the parts one after another as the new content of target, to a
  // temporary file in target's folder, flushed to the disk. A new file gets
  // the ordinary mode (0666 less the umask); a replaced file's mode and,
  // where allowed, owner are kept. write is the seam tests use to make
  // writing fail.
  void Add(const std::string& target, std::initializer_list<std::string_view> parts,
           const WriteChunk& write = nullptr);
  void Add(const std::string& target, std::string_view bytes, const WriteChunk& write = nullptr) {
    Add(target, {bytes}, write);
  }

  // Places every file added, or none (see above); then flushes the folders.
  void Commit();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// For tests of interruption: probe(step, count) is called after each file a
// WriteSet has written ("written") and after each it has placed ("placed"),
// outside the moments the signals are blocked, so that a test can interrupt
// the process there. Null (the default) calls nothing.
using WriteSetProbe = void (*)(const char* step, std::size_t count);
void SetWriteSetProbe(WriteSetProbe probe);

}  // namespace quelvo

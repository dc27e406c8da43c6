/*
 * Forks a child to run a body and uses a pipe to learn whether it got to the chosen step. The
 * probe in the child writes one byte there and pauses; the parent, blocked in read, then sends the
 * signal and collects status and resource use. FolderSnapshot and StatusText turn what is left
 * behind into values a test can compare and print.
 */
#include "scene/testing/interrupt.h"

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "scene/file_write.h"
#include "scene/testing/band_fixture.h"

namespace quelvo::testing {

namespace {

// Assigned only in the child after the fork, so the parent's copies keep their initial values from
// run to run.
std::string g_step;
std::size_t g_count = 0;
int g_report = -1;  // the pipe to the parent

// Tells the parent the step is reached and waits for its signal.
void StopHere(const char* step, std::size_t count) {
  if (g_step != step || count != g_count) return;
  const char reached = 's';
  if (::write(g_report, &reached, 1) != 1) ::_exit(98);
  // pause returns once a signal handler has run, so the loop keeps the child from going on past
  // the step.
  for (;;) ::pause();
}

}  // namespace

ChildRun RunInChild(const std::function<int()>& body, const std::string& step, std::size_t count,
                    int sig) {
  int report[2];
  if (::pipe(report) != 0) return {false, -1, {}};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    g_step = step;
    g_count = count;
    g_report = report[1];
    if (!step.empty()) SetWriteSetProbe(StopHere);
    // An exception from body leaves 99 in place. Leaving by _exit skips the exit handlers and the
    // stdio buffers inherited from the parent.
    int status = 99;
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  }
  ::close(report[1]);
  ChildRun run;
  char reached = 0;
  // Gives 1 for the probe's byte and 0 at end of file, when the child has ended without stopping.
  // The parent's own write end must be closed by now, or that end of file would never come.
  run.interrupted = ::read(report[0], &reached, 1) == 1;
  ::close(report[0]);
  if (run.interrupted) ::kill(child, sig);
  ::wait4(child, &run.status, 0, &run.usage);
  return run;
}

std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  // An error ends the walk and keeps the entries gathered so far.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = std::filesystem::relative(it->path(), folder).string();
    if (it->is_directory()) {
      entries[name] = "/";
    } else {
      std::string bytes = Contents(it->path());
      if (bytes.size() > 64) {
        // A long content as its size and checksum (FNV-1a), to keep a
        // failure's message short.
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
        // Enough room: at most 20 digits, 17 characters of wording and 16 hex digits make 53, plus
        // the terminator.
        char text[64];
        std::snprintf(text, sizeof text, "%zu bytes, checksum %016llx", bytes.size(),
                      static_cast<unsigned long long>(hash));
        bytes = text;
      }
      entries[name] = std::move(bytes);
    }
  }
  return entries;
}

std::string StatusText(int status) {
  if (WIFSIGNALED(status)) return std::string("killed by ") + ::strsignal(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

}  // namespace quelvo::testing

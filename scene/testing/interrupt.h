// Running code in a child process that is interrupted by a signal at a chosen
// step of its WriteSet (scene/file_write.h), for tests of interruption.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace quelvo::testing {

struct ChildRun {
  bool interrupted = false;  // the step was reached and the signal sent there
  int status = 0;            // the child's wait status
  rusage usage{};            // the child's resources (ru_maxrss: its peak memory, KB)
};

// Runs body in a child process. When its WriteSet reaches step ("written" or
// "placed") for the count-th time, the child waits there and is sent sig;
// otherwise it ends with body's return value. An empty step never stops.
ChildRun RunInChild(const std::function<int()>& body, const std::string& step = {},
                    std::size_t count = 0, int sig = 0);

// Every entry under folder, hidden ones too: its path relative to folder ->
// its content ("/" for a folder; above 64 bytes, its size and checksum).
// Empty for a folder that does not exist.
std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder);

// "killed by SIGINT", "exit 1": the wait status in words, for messages.
std::string StatusText(int status);

}  // namespace quelvo::testing

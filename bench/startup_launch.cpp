// Starts a program with the start-up probe loaded and prints how long it took
// from the exec to the end of its first window's first paint, in
// milliseconds, and its resident memory then, in kilobytes:
//   startup_launch PROBE.so PROGRAM
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROBE.so PROGRAM\n", argv[0]);
    return 2;
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string("LD_PRELOAD=") + argv[1]);
  env.push_back("QUELVO_STARTUP_PROBE_FD=" + std::to_string(pipeFds[1]));
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  char* args[] = {argv[2], nullptr};

  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[2], nullptr, nullptr, args, envp.data()) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  close(pipeFds[1]);
  char text[128] = {};
  std::size_t got = 0;
  for (ssize_t n; (n = read(pipeFds[0], text + got, sizeof text - 1 - got)) > 0;)
    got += static_cast<std::size_t>(n);
  int status = 0;
  waitpid(pid, &status, 0);
  long long seconds = 0;
  long nanoseconds = 0, resident = 0;
  if (std::sscanf(text, "%lld.%ld %ld", &seconds, &nanoseconds, &resident) != 3) {
    std::fprintf(stderr, "%s: no first paint reported\n", argv[2]);
    return 1;
  }
  const double ms = (seconds - start.tv_sec) * 1e3 + (nanoseconds - start.tv_nsec) / 1e6;
  std::printf("%.2f %ld\n", ms, resident);
  return 0;
}

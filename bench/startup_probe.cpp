// Loaded into a program by bench/startup.sh (LD_PRELOAD) to time its cold
// start: when the QApplication is made it watches for the first paint of a
// window; once that paint is over it writes the monotonic clock and the
// resident memory to the file descriptor in QUELVO_STARTUP_PROBE_FD and ends
// the process. The programs know nothing of it.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

void Report() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* fd = std::getenv("QUELVO_STARTUP_PROBE_FD");
  if (fd) {
    char text[64];
    const int n =
        std::snprintf(text, sizeof text, "%lld.%09ld %ld\n", static_cast<long long>(now.tv_sec),
                      now.tv_nsec, ResidentKilobytes());
    if (write(std::atoi(fd), text, static_cast<std::size_t>(n)) != n) _exit(3);
  }
  _exit(0);
}

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint) {
      const auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->window()->isVisible()) {
        seen_ = true;
        // The whole first frame is painted in the event being handled; the
        // timer runs once it is done.
        QTimer::singleShot(0, [] { Report(); });
      }
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void Install() {
  QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)

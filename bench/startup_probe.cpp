// Loaded into a program by bench/startup.sh (LD_PRELOAD) to time its cold
// start: when the QApplication is made it watches for the first paint of a
// window; once that paint is over it writes the monotonic clock and the
// resident memory to the file descriptor in QUELVO_STARTUP_PROBE_FD and ends
// the process. The programs know nothing of it. With QUELVO_STARTUP_PHASES
// set it also writes to the standard error when, after the QApplication was
// made, the first window was shown, asked for its first update, was first
// exposed and first painted, and when that paint was over: an idle gap shows
// where the program waits for the window system.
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

double Milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

const bool kPhases = std::getenv("QUELVO_STARTUP_PHASES") != nullptr;
double applicationMade = 0;

void Phase(const char* what) {
  if (kPhases)
    std::fprintf(stderr, "%s %7.2f ms  %s\n", qPrintable(QCoreApplication::applicationName()),
                 Milliseconds() - applicationMade, what);
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

void Report() {
  Phase("first paint over");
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
    if (kPhases) NotePhase(watched, event->type());
    if (!seen_ && event->type() == QEvent::Paint) {
      const auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->window()->isVisible()) {
        seen_ = true;
        Phase("first paint");
        // The whole first frame is painted in the event being handled; the
        // timer runs once it is done.
        QTimer::singleShot(0, [] { Report(); });
      }
    }
    return false;
  }

 private:
  void NotePhase(QObject* watched, QEvent::Type type) {
    const auto* window = qobject_cast<QWidget*>(watched);
    if (!shown_ && type == QEvent::Show && window && window->isWindow()) {
      shown_ = true;
      Phase("first window shown");
    }
    if (!updated_ && type == QEvent::UpdateRequest) {
      updated_ = true;
      Phase("first update request");
    }
    if (!exposed_ && type == QEvent::Expose) {
      exposed_ = true;
      Phase("first expose");
    }
  }

  bool seen_ = false, shown_ = false, updated_ = false, exposed_ = false;
};

void Install() {
  applicationMade = Milliseconds();
  Phase("QApplication made");
  QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)

// The floor of a cold start: the least a Qt Widgets program with a menu bar
// does before its first window is on the screen.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
  window.resize(721, 561);
  window.show();
  return app.exec();
}

/*
 * Opens an empty, phone-sized window and runs Qt's event loop, or prints a message and returns 0
 * when the environment names no usable display.
 */
#include <QGuiApplication>
#include <QRasterWindow>

#include <cstdio>

namespace {
bool hasDisplay() {
  const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
  if (!platformName.isEmpty()) return platformName != "offscreen" && platformName != "minimal";
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}
}  // namespace

int main(int argc, char** argv) {
  QGuiApplication::setApplicationName(QStringLiteral("vocalyne"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Vocalyne"));
  // Checked before the application object is built, because Qt aborts the process when its
  // platform plugin cannot start.
  if (!hasDisplay()) {
    std::puts("Vocalyne: no display found, so no window to open; exiting.");
    return 0;
  }
  QGuiApplication app(argc, argv);
  QRasterWindow window;
  window.setTitle(QStringLiteral("Vocalyne"));
  window.resize(375, 667);
  window.show();
  return app.exec();
}

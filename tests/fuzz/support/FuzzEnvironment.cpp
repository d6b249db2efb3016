/*
 * Builds, on the first call to `shared()`, the Qt application and scratch folder that fuzz targets
 * run in, then writes inputs there as files for code that needs a path.
 */
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <QDir>
#include <QFile>

namespace fuzzsupport {

namespace {
// QGuiApplication refers to the count and the argument array for its whole life, so both need
// static storage.
int argumentCount = 1;
char programName[] = "vocalyne";
char* arguments[] = {programName, nullptr};

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

std::unique_ptr<QGuiApplication> makeApplication() {
  // Must come before the constructor, which picks the platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication::setApplicationName(QStringLiteral("vocalyne"));
  return std::make_unique<QGuiApplication>(argumentCount, arguments);
}
}  // namespace

FuzzEnvironment& FuzzEnvironment::shared() {
  static FuzzEnvironment environment;
  return environment;
}

FuzzEnvironment::FuzzEnvironment() : application_(makeApplication()) {
  qInstallMessageHandler(dropMessage);
  QDir().mkpath(scratchFolder());
}

QString FuzzEnvironment::scratchFolder() const { return home_.path() + QStringLiteral("/scratch"); }

QString FuzzEnvironment::writeFile(const QString& name, const QByteArray& data) const {
  const QString path = scratchFolder() + QLatin1Char('/') + name;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(data);
  return path;
}

}  // namespace fuzzsupport

/*
 * Redirects a process's environment into a temporary folder and puts it back on destruction. The
 * environment and the standard defaults are process-wide, so the defaults are reset after each
 * change of the variables.
 */
#include "tests/support/TemporaryHome.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {
const char* const redirectedVariables[] = {
    "HOME",          "XDG_DATA_HOME",    "XDG_CONFIG_HOME", "XDG_CACHE_HOME",  "XDG_DOCUMENTS_DIR",
    "XDG_MUSIC_DIR", "XDG_PICTURES_DIR", "XDG_VIDEOS_DIR",  "XDG_RUNTIME_DIR", "TMPDIR"};
}

TemporaryHome::TemporaryHome() {
  const QString root = dir_.path();
  for (const char* name : redirectedVariables) {
    saved_.append({name, qgetenv(name)});
    // Each variable gets its own folder under the root, so HOME becomes "home" there, one level
    // below what path() returns.
    const QString sub = QString::fromLatin1(name).toLower();
    QDir().mkpath(root + QLatin1Char('/') + sub);
    qputenv(name, (root + QLatin1Char('/') + sub).toUtf8());
  }
  // Keychain items go to the temporary home, never to the desktop's secret service.
  saved_.append({"VOCALYNE_KEYCHAIN", qgetenv("VOCALYNE_KEYCHAIN")});
  qputenv("VOCALYNE_KEYCHAIN", "file");
  platform::foundation::UserDefaults::resetStandard();
}

TemporaryHome::~TemporaryHome() {
  for (const auto& [name, value] : saved_) {
    // A null value marks a variable that was unset before, which differs from one set to empty, so
    // it is removed again.
    if (value.isNull()) {
      qunsetenv(name.constData());
    } else {
      qputenv(name.constData(), value);
    }
  }
  platform::foundation::UserDefaults::resetStandard();
}

void TemporaryHome::simulateRestart() { platform::foundation::UserDefaults::resetStandard(); }

QString TemporaryHome::writeFile(const QString& name, const QByteArray& contents) const {
  const QString filePath = QDir(path()).filePath(name);
  QFile file(filePath);
  // A failed open marks the test as failed but does not stop it; the path is still returned.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << filePath.toStdString();
  file.write(contents);
  return filePath;
}

}  // namespace testsupport

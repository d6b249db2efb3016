// The settings file of a suite, as a damaged disk or another program may leave it.
#include "platform/foundation/UserDefaults.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <QFile>

using platform::foundation::UserDefaults;

// Writes the input over the suite's settings file, then opens the suite afresh and asks for a
// fixed set of keys through each typed getter.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  static const QString path = UserDefaults(QStringLiteral("fuzz")).filePath();
  // Removed so that one left by an earlier input cannot affect this run.
  QFile::remove(path + QStringLiteral(".unreadable"));
  {
    // The block's end closes the file, which flushes the bytes before the suite is opened below.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  const UserDefaults defaults(QStringLiteral("fuzz"));
  // Crossing keys with getters also tries mismatched types, such as "bool" read as a URL.
  for (const char* key : {"bool", "integer", "float", "double", "string", "data", "array", "dictionary", "url"}) {
    const QString name = QString::fromLatin1(key);
    defaults.objectForKey(name);
    defaults.boolForKey(name);
    defaults.integerForKey(name);
    defaults.floatForKey(name);
    defaults.doubleForKey(name);
    defaults.stringForKey(name);
    defaults.dataForKey(name);
    defaults.arrayForKey(name);
    defaults.dictionaryForKey(name);
    defaults.urlForKey(name);
  }
  return 0;
}

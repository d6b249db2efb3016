#pragma once

#include "tests/support/TemporaryHome.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzzsupport {

// What every fuzz target runs in: an offscreen Qt application named as the program,
// a temporary home for every file it reads or writes, and no log output (bad input
// is expected to be reported, and printing it would only slow the search).
// Made on first use; lives until the process ends. Main thread only.
class FuzzEnvironment {
 public:
  static FuzzEnvironment& shared();

  // Writes `data` to `name` in the scratch folder, replacing what was there; the full path.
  QString writeFile(const QString& name, const QByteArray& data) const;
  QString scratchFolder() const;

 private:
  FuzzEnvironment();

  std::unique_ptr<QGuiApplication> application_;
  testsupport::TemporaryHome home_;
};

inline QByteArray bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace fuzzsupport

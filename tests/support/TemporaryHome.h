#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

// Points HOME, the XDG folders (the runtime folder among them) and TMPDIR into a
// fresh temporary folder for the life of the object, so no test reads or writes the
// user's real files, keeps keychain items in a file there, and reloads the standard
// user defaults from there.
class TemporaryHome {
 public:
  TemporaryHome();
  ~TemporaryHome();
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  QString path() const { return dir_.path(); }
  // Writes `contents` to the file `name` in the home; its path.
  QString writeFile(const QString& name, const QByteArray& contents) const;
  // Forgets in-memory state as a restart of the program would (the standard defaults).
  void simulateRestart();

 private:
  QTemporaryDir dir_;
  QList<QPair<QByteArray, QByteArray>> saved_;
};

// A test fixture whose every test runs in its own temporary home.
class TemporaryHomeTest : public ::testing::Test {
 protected:
  TemporaryHome home;
};

}  // namespace testsupport

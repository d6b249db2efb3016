/*
 * Gives each test a photo library that starts afresh and helpers that put real files where the
 * library's folders are. The helpers turn an identifier into a path under the pictures or videos
 * folder named by the environment, create the folders on the way and return the path of the file.
 */
#pragma once

// A photo library in a temporary home, filled by the test with real pictures and
// videos; access is granted unless the test says otherwise.

#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace testsupport {

class PhotoLibraryTest : public TemporaryHomeTest {
 protected:
  // A subclass with its own `SetUp` has to call this one, or access is not granted and the shared
  // library is not reset.
  void SetUp() override {
    setAuthorization(platform::photos::AuthorizationStatus::Authorized);
    platform::photos::PhotoLibrary::resetShared();
  }
  // Keeps the next test from meeting the shared library of this one.
  void TearDown() override { platform::photos::PhotoLibrary::resetShared(); }

  static void setAuthorization(platform::photos::AuthorizationStatus status) {
    platform::foundation::UserDefaults::standard().setInteger(static_cast<int>(status),
                                                              platform::photos::PhotoLibrary::authorizationStatusKey);
  }
  static platform::photos::PhotoLibrary& library() { return platform::photos::PhotoLibrary::shared(); }

  // The file of a library identifier ("Pictures/Holidays/sun.jpg"), its folder made.
  static QString pathOf(const QString& identifier) {
    // "Pictures/Holidays/sun.jpg" splits at 8, and "/Holidays/sun.jpg" is appended to the root.
    // The identifier needs a slash; a first part other than "Videos" leads to the pictures folder.
    const qsizetype slash = identifier.indexOf(QLatin1Char('/'));
    const QString root = identifier.left(slash) == QStringLiteral("Videos") ? qEnvironmentVariable("XDG_VIDEOS_DIR")
                                                                            : qEnvironmentVariable("XDG_PICTURES_DIR");
    const QString path = root + identifier.mid(slash);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
  }

  static QString writePicture(const QString& identifier, QSize size = {64, 48}, QColor colour = Qt::red) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = pathOf(identifier);
    // A failed save marks the test as failed but does not stop it: the path is returned all the
    // same.
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    return path;
  }

  // `frames` frames at `framesPerSecond`, each of `colour`.
  static QString writeVideo(const QString& identifier, int frames = 2, int framesPerSecond = 1, QSize size = {160, 120},
                            QColor colour = Qt::blue) {
    const QString path = pathOf(identifier);
    // The length is `frames` divided by `framesPerSecond`, so the defaults make a video of two
    // seconds.
    writeVideoFile(path, {.size = size,
                          .frameColours = QList<QColor>(frames, colour),
                          .framesPerSecond = framesPerSecond,
                          .keyFrameInterval = 250,
                          .displayMatrix = QTransform()});
    return path;
  }
};

}  // namespace testsupport

#pragma once

#include "platform/foundation/StandardPaths.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace songstest {

// A fresh home with its shared Documents folder, the null audio device for the
// previews, and a phone window whose root presents the screen under test.
class SharedFolderTest : public testsupport::NullAudioSessionTest {
 protected:
  void SetUp() override {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }

  QString shared(const QString& relative = {}) const {
    const QDir folder(platform::foundation::StandardPaths::documents());
    return relative.isEmpty() ? folder.path() : folder.filePath(relative);
  }
  // A file of `bytes` at `relative` below the shared folder, its folders made.
  QString putShared(const QString& relative, const QByteArray& bytes = "audio") const {
    const QString path = shared(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
  }
  static QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  void present(std::shared_ptr<platform::ui::ViewController> screen) {
    root->present(std::move(screen), false);
    settle();
  }
  void settle() {
    testsupport::runLoopFor(0.05);
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  bool tap(const QString& text) {
    platform::ui::View* view = driver.find(text);
    if (!view) return false;
    const bool tapped = driver.tap(*view);
    settle();
    return tapped;
  }
  // The alert or action sheet on top of everything, null when none is shown.
  platform::ui::AlertController* shownAlert() const {
    platform::ui::ViewController* top = root.get();
    while (top->presentedViewController()) top = top->presentedViewController();
    return dynamic_cast<platform::ui::AlertController*>(top);
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
  platform::ui::TestDriver driver{*window};
};

}  // namespace songstest

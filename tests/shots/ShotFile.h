#pragma once

#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

// Saves what the window shows on the display as "<name>.png" in the shots folder
// ($VOCALYNE_SHOTS_DIR, else the current folder).
inline void saveShot(platform::ui::WindowHost& host, const QString& name) {
  const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR", QDir::currentPath());
  const QImage shown = host.screen()->grabWindow(host.winId()).toImage();
  ASSERT_FALSE(shown.isNull()) << name.toStdString();
  ASSERT_TRUE(shown.save(folder + "/" + name + ".png")) << folder.toStdString();
}

// Lets the window settle (animations finished, laid out, pictures in) and saves it.
inline void saveSettledShot(const platform::ui::TestDriver& driver, platform::ui::Window& window,
                            platform::ui::WindowHost& host, const QString& name) {
  driver.finishAnimations();
  window.layoutIfNeeded();
  testsupport::runLoopFor(0.3);
  saveShot(host, name);
}

// Shows `window` on the display, titled as the program's; fails the test when it never appears.
inline void showOnDisplay(std::unique_ptr<platform::ui::WindowHost>& host,
                          std::shared_ptr<platform::ui::Window> window) {
  host = std::make_unique<platform::ui::WindowHost>(std::move(window));
  host->setTitle(QStringLiteral("Vocalyne"));
  host->show();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return host->isExposed(); }));
}

// The project's poster for a post: a split screen of two coloured takes, written into `folder`.
inline QUrl splitScreenPoster(const QString& folder) {
  QImage image(240, 240, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, 120, 240, QColor(220, 38, 41));
  painter.fillRect(120, 0, 120, 240, QColor(42, 120, 180));
  painter.end();
  const QString path = folder + "/SBStitchedVideoShareImage.png";
  image.save(path);
  return QUrl::fromLocalFile(path);
}

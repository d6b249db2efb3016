#pragma once

#include "platform/ui/render/WindowHost.h"

#include <QDir>
#include <QScreen>

#include <gtest/gtest.h>

// Saves what the window shows on the display as "<name>.png" in the shots folder
// ($VOCALYNE_SHOTS_DIR, else the current folder).
inline void saveShot(platform::ui::WindowHost& host, const QString& name) {
  const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR", QDir::currentPath());
  const QImage shown = host.screen()->grabWindow(host.winId()).toImage();
  ASSERT_FALSE(shown.isNull()) << name.toStdString();
  ASSERT_TRUE(shown.save(folder + "/" + name + ".png")) << folder.toStdString();
}

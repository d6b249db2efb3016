#pragma once

#include <QImage>

namespace platform::ui {
class TableView;
class View;
}  // namespace platform::ui

// Shows `image` behind a settings screen, filling it, and clears the list over it.
void sbShowBackdrop(platform::ui::View& screen, platform::ui::TableView& list, const QImage& image);

#pragma once

#include "platform/ui/lists/IndexPath.h"

#include <QBrush>
#include <QString>

#include <functional>

namespace platform::ui {

// A button a row shows when swiped sideways: its title sets its width, its brush
// paints it (a colour, or a picture repeated), and the handler runs when it is chosen.
struct TableViewRowAction {
  enum class Style : qint64 { Default = 0, Normal = 1 };
  using Handler = std::function<void(const TableViewRowAction& action, const IndexPath& indexPath)>;

  Style style = Style::Default;
  QString title;
  QBrush background;
  Handler handler;
};

}  // namespace platform::ui

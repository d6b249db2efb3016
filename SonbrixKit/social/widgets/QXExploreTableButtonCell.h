#pragma once

#include "platform/ui/lists/TableViewCell.h"

// A table row showing a centred "Cancel" on a bordered panel, which turns blue
// while touched.
class QXExploreTableButtonCell : public platform::ui::TableViewCell {
 public:
  explicit QXExploreTableButtonCell(const QString& reuseIdentifier = {});

  void setHighlighted(bool highlighted, bool animated) override;
};

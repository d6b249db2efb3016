#pragma once

#include "platform/ui/lists/TableViewCell.h"

// The image watermark's "Choose Image" row. Main thread only.
class SBVocalyneWatermarkImageCell : public platform::ui::TableViewCell {
 public:
  SBVocalyneWatermarkImageCell(Style style, const QString& reuseIdentifier);
};

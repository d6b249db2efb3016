#pragma once

#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <memory>

// A grey heading row of the input and output settings: a port's name and its
// latency (or the input channels' name and count). The row is one accessibility
// element whose label the screen sets. Main thread only.
class SBVocalyneInputOutputSoundHeaderCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneInputOutputSoundHeaderCellID");

  explicit SBVocalyneInputOutputSoundHeaderCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::Label& nameOfOutputLabel() const { return *nameOfOutputLabel_; }
  platform::ui::Label& audioLatencyLabel() const { return *audioLatencyLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> nameOfOutputLabel_;
  std::shared_ptr<platform::ui::Label> audioLatencyLabel_;
};

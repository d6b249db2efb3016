#pragma once

#include "platform/ui/lists/TableViewCell.h"

// A row of the shared-folder list: the file's name, shrinking to fit, over the date
// it was last changed. Main thread only.
class SBVocalyneiTunesSharingFileCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneiTunesSharingFileCellID");

  explicit SBVocalyneiTunesSharingFileCell(const QString& reuseIdentifier = cellReuseIdentifier);

  void awakeFromNib();
};

#pragma once

#include <QString>
#include <QVariantList>

namespace platform::ui {
class ViewController;
}

// The receiver of the studio's media picker: the user cancelled, or chose items,
// each a dictionary whose "phAssetIdentifier" names the library item. The
// receiver dismisses the picker. Main thread.
class SBMediaPickerControllerDelegate {
 public:
  static inline const QString phAssetIdentifierKey = QStringLiteral("phAssetIdentifier");

  virtual ~SBMediaPickerControllerDelegate() = default;
  virtual void sbMediaPickerControllerDidCancel(platform::ui::ViewController& picker) = 0;
  virtual void sbMediaPickerControllerDidSelectItems(platform::ui::ViewController& picker,
                                                     const QVariantList& items) = 0;
};

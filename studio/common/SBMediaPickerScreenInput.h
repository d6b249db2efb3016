#pragma once

#include "studio/common/SBMediaPickerControllerDelegate.h"

#include <memory>

// What the opener hands the studio's media picker: how many items it asks for, whether
// it lists videos (else pictures) and who receives them (held weakly).
class SBMediaPickerScreenInput {
 public:
  // One item; two items for a split screen.
  enum ImportMenuType { singleItemImport = 0, splitScreenImport = 1 };

  virtual ~SBMediaPickerScreenInput() = default;
  virtual void setImportMenuType(int type) = 0;
  virtual void setIsVideoImportType(bool videos) = 0;
  virtual void setMediaItemDelegate(std::weak_ptr<SBMediaPickerControllerDelegate> delegate) = 0;
};

#pragma once

#include <QVariantMap>

#include <optional>

// What the screens before the editor hand it when they open it: the grid
// description of the project's layout and, when a take was interrupted, that
// recording's metadata. The editor screen implements it.
class SBEditorScreenInput {
 public:
  virtual ~SBEditorScreenInput() = default;
  virtual void setFrameDictionary(const QVariantMap& frame) = 0;
  virtual void setUnfinishedRecordingDictionary(const std::optional<QVariantMap>& recording) = 0;
};

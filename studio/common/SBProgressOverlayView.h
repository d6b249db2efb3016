#pragma once

#include "platform/ui/views/View.h"

#include <QString>

// The overlay with a label and a spinning circle that long operations show. The
// screens that show it own its appearance (alpha, scale, hidden); this interface is
// what they set inside it. Main thread only.
class SBProgressOverlayView : public platform::ui::View {
 public:
  virtual void setProgressText(const QString& text) = 0;
  // 0 to 1.
  virtual void setProgress(double progress) = 0;
  virtual void startAnimating() = 0;
  virtual void stopAnimating() = 0;
};

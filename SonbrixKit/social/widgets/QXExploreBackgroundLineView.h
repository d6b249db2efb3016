#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Layer;
}

// A near-white cell background with a thin bottom line, and a bordered inner panel
// shown on request (with the line) for button rows.
class QXExploreBackgroundLineView : public platform::ui::View {
 public:
  explicit QXExploreBackgroundLineView(const QRectF& frame = {});

  platform::ui::View& backgroundButtonView() const { return *backgroundButtonView_; }
  platform::ui::Layer& lineLayer() const { return *lineLayer_; }
  // Shows or hides the line and the panel together.
  void showBackgrounButtonView(bool show);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::View> backgroundButtonView_;
  std::shared_ptr<platform::ui::Layer> lineLayer_;
};

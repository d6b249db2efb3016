#pragma once

#include "platform/image/Image.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/views/Font.h"

#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QXSegmentBarButton;

namespace platform::ui {
class Layer;
}

// A row of equal segments made from titles or images, thin dividers between them,
// one selected segment, and `ValueChanged` when the user picks another. The plain
// bar (type 0) fills its height; the outlined bar (type 1) insets bordered segments
// by 4 points. Refilling keeps the selected index: the owner selects again. Main
// thread only.
class QXTabSegmentedBar : public platform::ui::Control {
 public:
  static constexpr qint64 noSelection = std::numeric_limits<qint64>::max();

  explicit QXTabSegmentedBar(const QRectF& frame = {});

  // White, as the bar looks when placed in a layout file.
  void awakeFromNib();
  void addBarButtonsWithStringArray(const QStringList& titles);
  void addBarButtonsWithImageArray(const std::vector<platform::image::Image>& images);
  void removeCurrentButtons();
  // Out of range selects nothing (and reads back as given).
  void setSelectedSegmentIndex(qint64 index);
  qint64 selectedSegmentIndex() const { return currentSegmentIndex_; }
  // A tap on a segment: selects it and tells the bar's actions, unless it was selected.
  void didSelectBarButton(QXSegmentBarButton& button);
  QXSegmentBarButton* barButtonAtIndex(qint64 index) const;

  qint32 segmentedBarType() const { return segmentedBarType_; }
  void setSegmentedBarType(qint32 type) { segmentedBarType_ = type; }
  bool forceUpperCase() const { return forceUpperCase_; }
  void setForceUpperCase(bool upperCase) { forceUpperCase_ = upperCase; }
  const std::vector<std::shared_ptr<QXSegmentBarButton>>& buttonArray() const { return buttonArray_; }
  const std::vector<std::shared_ptr<platform::ui::Layer>>& dividerArray() const { return dividerArray_; }

  void layoutSubviews() override;

 protected:
  // What differs between the bar families.
  struct Look {
    bool forceUpperCase;
    double outlinedTitleFontSize[2];  // phone, tablet
    double titleDividerInset;
    QColor titleDividerColour;
    double outlinedButtonInset;
    std::function<platform::ui::Font(bool tablet)> selectedFont;
    std::function<platform::ui::Font(bool tablet)> deselectedFont;
    bool resetsDividerFrames;
    std::function<std::shared_ptr<QXSegmentBarButton>(const QRectF& frame)> makeButton;
  };
  QXTabSegmentedBar(const QRectF& frame, Look look);

 private:
  bool outlined() const { return segmentedBarType_ == 1; }
  std::shared_ptr<QXSegmentBarButton> addButton(qsizetype index);
  void addDivider(double height, const QColor& colour);

  Look look_;
  qint32 segmentedBarType_ = 0;
  bool forceUpperCase_;
  qint64 currentSegmentIndex_ = noSelection;
  std::vector<std::shared_ptr<QXSegmentBarButton>> buttonArray_;
  std::vector<std::shared_ptr<platform::ui::Layer>> dividerArray_;
};

// The service's bar: upper-case titles, smaller bold selected titles, full-height dividers.
class SBTabSegmentedBar : public QXTabSegmentedBar {
 public:
  explicit SBTabSegmentedBar(const QRectF& frame = {});
};

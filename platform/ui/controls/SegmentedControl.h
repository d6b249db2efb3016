#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/views/Font.h"

#include <QImage>
#include <QList>
#include <QStringList>

namespace platform::ui {

// A row of segments of which one is selected; a tap on another sends ValueChanged.
class SegmentedControl : public Control {
 public:
  static constexpr int noSegment = -1;

  explicit SegmentedControl(const QStringList& titles = {});

  int numberOfSegments() const { return int(titles_.size()); }
  QString titleForSegment(int segment) const { return titles_.value(segment); }
  void setTitle(const QString& title, int segment);
  void insertSegment(const QString& title, int segment);
  void removeAllSegments();
  // A picture shown in its own colours, centred, in place of the segment's title (which
  // stays its accessible name); null shows the title again.
  void setImage(const QImage& image, int segment);
  QImage imageForSegment(int segment) const { return images_.value(segment); }
  int selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(int index);
  QColor tintColor() const { return tint_; }
  void setTintColor(const QColor& color) { tint_ = color; }
  void setFont(const Font& font) { font_ = font; }

  int segmentAt(const QPointF& point) const;
  void touchesEnded(const Touch& touch) override;
  void draw(QPainter& painter) const override;

 private:
  QStringList titles_;
  QList<QImage> images_;  // one per segment, null where the title shows
  int selected_ = noSegment;
  QColor tint_{0, 122, 255};
  Font font_ = Font::systemFont(13);
};

}  // namespace platform::ui

/*
 * Builds a see-through black overlay and centres a spinner with a line of text under it. The
 * constructor only creates the two parts and adds them; their colours, font and text come from
 * awakeFromNib, which it does not call, so whoever creates the view has to. layoutSubviews places
 * both parts again from the current bounds.
 */
#include "studio/editor/SBVocalyneEditorLoadView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBMusicFontExtensions.h"

namespace {
constexpr double editorLoadViewIndicatorSide = 37;
constexpr double labelHeight = 24;
constexpr double gap = 8;

// Opacity runs from 0 for clear to 1 for solid.
QColor black(double opacity) {
  QColor colour(Qt::black);
  colour.setAlphaF(float(opacity));
  return colour;
}
}  // namespace

SBVocalyneEditorLoadView::SBVocalyneEditorLoadView(const QRectF& frame)
    : View(frame),
      loadingLabel_(std::make_shared<platform::ui::Label>()),
      activityIndicatorView_(std::make_shared<platform::ui::ActivityIndicatorView>(
          QRectF(0, 0, editorLoadViewIndicatorSide, editorLoadViewIndicatorSide))) {
  addSubview(activityIndicatorView_);
  addSubview(loadingLabel_);
}

void SBVocalyneEditorLoadView::awakeFromNib() {
  setBackgroundColor(black(0.8));
  loadingLabel_->setFont(sbAppMediumFontWithSize(16));
  loadingLabel_->setTextColor(Qt::white);
  loadingLabel_->setShadowColor(black(0.7));
  loadingLabel_->setShadowOffset({1, 1});
  loadingLabel_->setBackgroundColor(Qt::transparent);
  loadingLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  loadingLabel_->setText(platform::foundation::Localization::localizedString(QStringLiteral("Loading Preview...")));
  activityIndicatorView_->setColor(Qt::white);
}

void SBVocalyneEditorLoadView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  // Spinner, gap and label are centred as one block of 37 + 8 + 24 = 69 points: in a height of 269
  // the spinner starts at 100 and the label at 145.
  const double top = (area.height() - editorLoadViewIndicatorSide - gap - labelHeight) / 2;
  activityIndicatorView_->setFrame({(area.width() - editorLoadViewIndicatorSide) / 2, top, editorLoadViewIndicatorSide,
                                    editorLoadViewIndicatorSide});
  loadingLabel_->setFrame({0, top + editorLoadViewIndicatorSide + gap, area.width(), labelHeight});
}

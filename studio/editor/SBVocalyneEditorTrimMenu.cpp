/*
 * Holds two trim interfaces in the same space: two time labels over the project trimmer, and the
 * clip trim menu that covers all of it. The constructor builds both and hides the clip menu;
 * layoutSubviews keeps both sized, whichever is showing. The texts given here are only starting
 * values, which the editor replaces.
 */
#include "studio/editor/SBVocalyneEditorTrimMenu.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"

using namespace platform::ui;

namespace {
// The labels' row above the trimmer and the room the handle hangs into below it, in points.
constexpr double labelsHeight = 24;
constexpr double handleRoom = 30;

std::shared_ptr<Label> timeLabel(const QString& text) {
  auto label = std::make_shared<Label>();
  label->setText(text);
  label->setFont(sbAppMediumFontWithSize(14));
  label->setTextColor(sbAppMediumTextColor());
  label->setTextAlignment(TextAlignment::Center);
  // The labels are not read out; the editor gives the same seek time to the strips as their
  // accessibility value.
  label->setIsAccessibilityElement(false);
  return label;
}
}  // namespace

SBVocalyneEditorTrimMenu::SBVocalyneEditorTrimMenu(const QRectF& frame)
    : SBEditorTrimMenuView(frame),
      trimClipTimeControl_(std::make_shared<SBVocalyneEditorTrimClipMenu>(QRectF(QPointF(), frame.size()))),
      timeControl_(std::make_shared<SBVideoTimeTrimmerControl>(
          QRectF(0, labelsHeight, frame.width(), SBVideoTimeTrimmerControl::stripHeight + handleRoom))),
      seekTimeLabel_(timeLabel(QStringLiteral("00:00"))),
      endTimeLabel_(
          timeLabel(QStringLiteral("%1: 00:00")
                        .arg(platform::foundation::Localization::localizedString(QStringLiteral("Trim Video"))))) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  trimClipTimeControl_->setHidden(true);
  addSubview(seekTimeLabel_);
  addSubview(endTimeLabel_);
  addSubview(timeControl_);
  // Added last so that it lies in front of the trimmer and its labels when it is shown.
  addSubview(trimClipTimeControl_);
}

void SBVocalyneEditorTrimMenu::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  seekTimeLabel_->setFrame(QRectF(0, 0, width / 2, labelsHeight));
  endTimeLabel_->setFrame(QRectF(width / 2, 0, width / 2, labelsHeight));
  // The control is made taller than its strip by handleRoom, so that the handle hanging below
  // stays within its frame.
  timeControl_->setFrame(QRectF(0, labelsHeight, width, SBVideoTimeTrimmerControl::stripHeight + handleRoom));
  trimClipTimeControl_->setFrame(bounds());
}

// These are defined here and not in the header because turning the controls into View references
// needs their full types, which the header only declares by name.
platform::ui::View& SBVocalyneEditorTrimMenu::timeControlView() { return *timeControl_; }

platform::ui::View& SBVocalyneEditorTrimMenu::trimClipTimeControlView() { return *trimClipTimeControl_; }

bool SBVocalyneEditorTrimMenu::isTimeControlMoving() const { return timeControl_->isUserMovingStrip(); }

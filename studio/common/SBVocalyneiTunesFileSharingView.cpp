/*
 * Builds a file list with an instruction panel of fixed height beneath it. The constructor creates
 * the subviews and nests them, awakeFromNib gives them colours, fonts and texts, and
 * layoutSubviews places them from the current bounds. The list and its empty-list message share
 * one region, and the message starts hidden, so showing it is left to whoever holds the view.
 */
#include "studio/common/SBVocalyneiTunesFileSharingView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double panelHeight = 120;
constexpr double margin = 16;
constexpr QSizeF buttonSize{120, 36};
}  // namespace

SBVocalyneiTunesFileSharingView::SBVocalyneiTunesFileSharingView()
    : View(QRectF(QPointF(), Window::phoneSize)),
      iTunesFileTableView_(std::make_shared<TableView>()),
      itunesInstructionView_(std::make_shared<View>()),
      infoLabel_(std::make_shared<Label>()),
      iTunesInfoLabel_(std::make_shared<Label>()),
      learnMoreButton_(std::make_shared<Button>()) {
  addSubview(iTunesFileTableView_);
  // Added after the table, which it overlaps, so the message draws on top of the list.
  addSubview(infoLabel_);
  itunesInstructionView_->addSubview(iTunesInfoLabel_);
  itunesInstructionView_->addSubview(learnMoreButton_);
  addSubview(itunesInstructionView_);
  iTunesInfoLabel_->setNumberOfLines(0);
}

// The constructor does not call this. Until it runs, the labels and the button have no text and
// the empty-list message is not hidden.
void SBVocalyneiTunesFileSharingView::awakeFromNib() {
  iTunesFileTableView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  iTunesFileTableView_->setSeparatorColor(sbAppMediumTextColor());
  itunesInstructionView_->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.8f));
  infoLabel_->setTextColor(sbAppMediumTextColor());
  infoLabel_->setFont(sbAppMediumFontWithSize(14));
  infoLabel_->setTextAlignment(TextAlignment::Center);
  infoLabel_->setNumberOfLines(0);
  infoLabel_->setText(localizedString(QStringLiteral("No items available")));
  infoLabel_->setHidden(true);
  iTunesInfoLabel_->setTextColor(sbAppMediumTextColor());
  iTunesInfoLabel_->setFont(sbAppRegularFontWithSize(11));
  iTunesInfoLabel_->setText(localizedString(
      QStringLiteral("Learn more about how to use iTunes File sharing, you can also import a file from your email")));
  learnMoreButton_->setBackgroundColor(sbAppRedColor());
  learnMoreButton_->titleLabel().setFont(sbAppMediumFontWithSize(12));
  learnMoreButton_->titleLabel().setAdjustsFontSizeToFitWidth(true);
  // Lets a long translated title shrink from 12 points to no less than 8 (12 * 2/3).
  learnMoreButton_->titleLabel().setMinimumScaleFactor(2.0 / 3);
  learnMoreButton_->layer().setCornerRadius(4);
  learnMoreButton_->setTitle(localizedString(QStringLiteral("Learn More")));
  learnMoreButton_->setTitleColor(sbAppMediumTextColor(), StateHighlighted);
  learnMoreButton_->setIsAccessibilityElement(true);
  // Reads the title back, so it has to follow setTitle.
  learnMoreButton_->setAccessibilityLabel(learnMoreButton_->currentTitle());
}

void SBVocalyneiTunesFileSharingView::layoutSubviews() {
  const QRectF area = bounds();
  iTunesFileTableView_->setFrame({0, 0, area.width(), area.height() - panelHeight});
  infoLabel_->setFrame({margin, 0, area.width() - 2 * margin, area.height() - panelHeight});
  itunesInstructionView_->setFrame({0, area.height() - panelHeight, area.width(), panelHeight});
  // Three margins are taken off: left edge, gap before the button, right edge. At a width of 375
  // the text gets 375 - 48 - 120 = 207, spans 16 to 223, and the button starts at 239. A width
  // below 168 would make this negative.
  const double textWidth = area.width() - 3 * margin - buttonSize.width();
  iTunesInfoLabel_->setFrame({margin, margin, textWidth, panelHeight - 2 * margin});
  // Relative to the panel, not the whole view; the vertical offset is (120 - 36) / 2 = 42.
  learnMoreButton_->setFrame({area.width() - margin - buttonSize.width(), (panelHeight - buttonSize.height()) / 2,
                              buttonSize.width(), buttonSize.height()});
}

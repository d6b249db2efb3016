/*
 * Builds a grouped table that fills the view, with a fixed-height footer for the icon and two
 * centred lines of text. The constructor makes the view tree and its geometry, while
 * awakeFromNib() adds colours, fonts and accessibility, so a view made in code needs that call as
 * well. The lower label gets no text here and is left to whoever owns the view.
 */
#include "app/SBAppSettingsView.h"

#include "platform/ui/views/Window.h"
#include "studio/common/SBAppBundleImage.h"

using namespace platform::ui;

namespace {
const QColor settingsBackground(35, 35, 35);
// The lower label ends at 90 + 16 = 106, which leaves 4 below it; moving the labels down means
// raising this too.
constexpr double versionHeight = 110;
constexpr double iconSize = 60;
}  // namespace

SBAppSettingsView::SBAppSettingsView()
    : View(QRectF(QPointF(), Window::phoneSize)),
      settingsTableView_(std::make_shared<TableView>(QRectF(QPointF(), Window::phoneSize), TableView::Style::Grouped)),
      versionView_(std::make_shared<View>(QRectF(0, 0, Window::phoneSize.width(), versionHeight))),
      appTitleLabel_(std::make_shared<Label>()),
      appSubTitleLabel_(std::make_shared<Label>()),
      appIconImageView_(std::make_shared<ImageView>(sbBundleImage(QStringLiteral("VocalyneAppIcon")))) {
  appTitleLabel_->setText(QStringLiteral("Vocalyne"));
  for (const auto& label : {appTitleLabel_, appSubTitleLabel_}) label->setTextAlignment(TextAlignment::Center);
  const double width = versionView_->bounds().width();
  // Centres the icon: in a footer 320 wide, x is (320 - 60) / 2 = 130. The flexible side margins
  // keep it centred when the width changes.
  appIconImageView_->setFrame({(width - iconSize) / 2, 8, iconSize, iconSize});
  appIconImageView_->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
  appTitleLabel_->setFrame({0, 72, width, 18});
  appSubTitleLabel_->setFrame({0, 90, width, 16});
  for (const auto& label : {appTitleLabel_, appSubTitleLabel_}) label->setAutoresizingMask(FlexibleWidth);
  versionView_->addSubview(appIconImageView_);
  versionView_->addSubview(appTitleLabel_);
  versionView_->addSubview(appSubTitleLabel_);
  settingsTableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  settingsTableView_->setTableFooterView(versionView_);
  addSubview(settingsTableView_);
}

void SBAppSettingsView::awakeFromNib() {
  setBackgroundColor(settingsBackground);
  settingsTableView_->setBackgroundColor(settingsBackground);
  settingsTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  settingsTableView_->setShowsVerticalScrollIndicator(false);
  versionView_->setBackgroundColor(Qt::transparent);
  // A screen reader stops once at the whole footer; the two labels are switched off below so that
  // they are not further stops.
  versionView_->setIsAccessibilityElement(true);
  appTitleLabel_->setFont(Font(QStringLiteral("Avenir-Medium"), 16));
  appTitleLabel_->setTextColor(Qt::white);
  appSubTitleLabel_->setFont(Font(QStringLiteral("Avenir-Medium"), 14));
  appSubTitleLabel_->setTextColor(Qt::white);
  appTitleLabel_->setIsAccessibilityElement(false);
  appSubTitleLabel_->setIsAccessibilityElement(false);
  appIconImageView_->layer().setCornerRadius(8);
  // The corner radius alone does not cut the picture; clipping makes its corners follow the
  // rounded layer.
  appIconImageView_->setClipsToBounds(true);
}

void SBAppSettingsView::layoutSubviews() { settingsTableView_->setFrame(bounds()); }

/*
 * Assembles two sets of views in the same bounds: the tab strip with its page table and
 * information text, and the customize page with a header over its own table. Both sets are laid
 * out at every pass, even while hidden, so changing between them is a matter of visibility alone.
 * The constructor attaches no data source, delegate or action; the accessors hand out the views
 * for that.
 */
#include "studio/editor/panels/SBVocalyneVolumeView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double volumeViewInfoMargin = 16;
constexpr double volumeViewDoneWidth = 64;

// Puts the tabs in a horizontal row without gaps, so that only a divider drawn by the tab itself
// can separate two of them. The item size is not set here.
CollectionViewFlowLayout volumeViewTabLayout() {
  CollectionViewFlowLayout layout;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  layout.minimumLineSpacing = 0;
  layout.minimumInteritemSpacing = 0;
  return layout;
}
}  // namespace

SBVocalyneVolumeView::SBVocalyneVolumeView()
    : volumeModeCollectionView_(std::make_shared<CollectionView>(QRectF(), volumeViewTabLayout())),
      dividerView_(std::make_shared<View>()),
      infoLabelBackgroundView_(std::make_shared<View>()),
      infoLabel_(std::make_shared<Label>()),
      volumeTableView_(std::make_shared<TableView>()),
      headerBackView_(std::make_shared<View>()),
      headerPresetLabel_(std::make_shared<Label>()),
      presetDoneButton_(std::make_shared<Button>()),
      volumeEqualizerTableView_(std::make_shared<TableView>()),
      lineLayer_(std::make_shared<Layer>()) {
  // The information text lies under the page table, which covers it while it has rows.
  infoLabelBackgroundView_->addSubview(infoLabel_);
  headerBackView_->addSubview(headerPresetLabel_);
  headerBackView_->addSubview(presetDoneButton_);
  // Later views lie in front. The customize table and its header come last, so that once shown
  // they cover the tabs and the page table.
  for (const std::shared_ptr<View>& part : std::initializer_list<std::shared_ptr<View>>{
           infoLabelBackgroundView_, volumeTableView_, volumeModeCollectionView_, dividerView_,
           volumeEqualizerTableView_, headerBackView_})
    addSubview(part);

  setBackgroundColor(sbAppDarkControlBackgroundColor());
  lineLayer_->setBackgroundColor(sbAppRedColor());
  lineLayer_->setHidden(true);
  // Added after the subviews, so the line draws over them at the edge; being a layer, it takes no
  // touches.
  layer().addSublayer(lineLayer_);

  volumeTableView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  volumeTableView_->setContentInset({0, 0, 0, 20});
  volumeTableView_->setSeparatorColor(sbAppControlOutlineColor());

  volumeModeCollectionView_->setBackgroundColor(Qt::black);
  dividerView_->setBackgroundColor(sbAppControlBackgroundColor());

  infoLabelBackgroundView_->layer().setCornerRadius(8);
  infoLabel_->setBackgroundColor(Qt::transparent);
  infoLabel_->setTextAlignment(TextAlignment::Center);
  // Zero lifts the line limit, so a long translation wraps instead of being cut off.
  infoLabel_->setNumberOfLines(0);
  infoLabel_->setFont(sbAppMediumFontWithSize(QXDevice::mainScreen().padIdiom ? 16 : 14));
  infoLabel_->setText(localizedString(QStringLiteral("You can only modify the audio from clips you have recorded")));

  // The header and the customize table are siblings, not parent and child, so each has its own
  // hidden flag and both must change together to show or close the page.
  headerBackView_->setHidden(true);
  headerBackView_->setBackgroundColor(Qt::black);
  headerPresetLabel_->setFont(sbAppBoldFontWithSize(16));
  headerPresetLabel_->setTextColor(Qt::white);
  headerPresetLabel_->setText(localizedString(QStringLiteral("Customize")));
  presetDoneButton_->setTitle(localizedString(QStringLiteral("Done")));
  presetDoneButton_->setAccessibilityLabel(localizedString(QStringLiteral("Close Customize Equalizer Menu")));
  volumeEqualizerTableView_->setHidden(true);
}

void SBVocalyneVolumeView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  const double width = area.width();
  volumeModeCollectionView_->setFrame({0, 0, width, menuModeHeight});
  dividerView_->setFrame({0, menuModeHeight, width, 1});
  // The page starts below the tabs and the one-point divider: an area 300 high gives a page from
  // 52 with a height of 248. An area lower than 52 gives a height of 0.
  const QRectF page(0, menuModeHeight + 1, width, qMax(0.0, area.height() - menuModeHeight - 1));
  volumeTableView_->setFrame(page);
  infoLabelBackgroundView_->setFrame(
      page.adjusted(volumeViewInfoMargin, volumeViewInfoMargin, -volumeViewInfoMargin, -volumeViewInfoMargin));
  // The label is a child of the box, so its frame is taken from the box's own bounds and not from
  // the page.
  infoLabel_->setFrame(infoLabelBackgroundView_->bounds().adjusted(8, 0, -8, 0));
  headerBackView_->setFrame({0, 0, width, headerHeight});
  headerPresetLabel_->setFrame({volumeViewInfoMargin, 0, width - 2 * volumeViewInfoMargin, headerHeight});
  presetDoneButton_->setFrame({width - volumeViewDoneWidth, 0, volumeViewDoneWidth, headerHeight});
  // The customize page counts from the top of the whole view, not from the page. Its 44-point
  // header and the table from 44 down together cover the 51-point tab strip as well.
  volumeEqualizerTableView_->setFrame({0, headerHeight, width, qMax(0.0, area.height() - headerHeight)});

  const Window* shownIn = window();
  // Without a window there is no size class to read, and the line goes to the top edge. The edge
  // is chosen only here, so a new size class shows at the next layout pass.
  const bool compactHeight = shownIn && shownIn->traitCollection().verticalSizeClass == SizeClass::Compact;
  lineLayer_->setFrame(compactHeight ? QRectF(0, 0, 1, area.height()) : QRectF(0, 0, width, 1));
}

/*
 * Stacks three panes in the same rectangle under a segmented control and switches between them by
 * alpha. Mode values double as segment indexes, so the segment order, the images and paneOfMode
 * must agree. awakeFromNib sets up the starting state with the metronome pane visible, and
 * showViewWithMode makes later changes.
 */
#include "studio/recording/SBMetronomeSongView.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double metronomeSongViewFadeSeconds = 0.3;
constexpr double segmentHeight = 44;
constexpr double metronomeSongViewMargin = 8;
}  // namespace

SBMetronomeSongView::SBMetronomeSongView()
    : soundRecordOptions_(std::make_shared<SegmentedControl>()),
      metronomeContainerView_(std::make_shared<View>()),
      songContainerView_(std::make_shared<View>()),
      settingsTableView_(std::make_shared<TableView>()) {
  // The order must match the Mode enum, because a segment's index is used as its mode. Inserting
  // at the current count appends.
  for (const char* segment : {"Metronome Mode", "Song Mode", "Settings"})
    soundRecordOptions_->insertSegment(localizedString(QString::fromLatin1(segment)),
                                       soundRecordOptions_->numberOfSegments());
  soundRecordOptions_->setSelectedSegmentIndex(metronomeMode);
  addSubview(soundRecordOptions_);
  addSubview(metronomeContainerView_);
  addSubview(songContainerView_);
  addSubview(settingsTableView_);
}

void SBMetronomeSongView::awakeFromNib() {
  // Hiding these two leaves the metronome pane as the visible one, in step with the segment
  // selected in the constructor.
  songContainerView_->setAlpha(0);
  settingsTableView_->setAlpha(0);
  settingsTableView_->setBackgroundColor(sbAppMainBackgroundColor());
  settingsTableView_->setShowsVerticalScrollIndicator(false);
  settingsTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  setBackgroundColor(sbAppMainBackgroundColor());
  soundRecordOptions_->setTintColor(Qt::black);
  showSegmentImagesForMode(metronomeMode);
  setNeedsLayout();
}

void SBMetronomeSongView::showSegmentImagesForMode(int mode) {
  SegmentedControl& segments = *soundRecordOptions_;
  // All three images are set on each change, so the segment selected before goes back to its plain
  // picture.
  segments.setImage(
      sbBundleImage(mode == metronomeMode ? QStringLiteral("MetronomeBarSelected") : QStringLiteral("MetronomeBar")),
      metronomeMode);
  segments.setImage(sbBundleImage(mode == songMode ? QStringLiteral("SongBarSelected") : QStringLiteral("SongBar")),
                    songMode);
  segments.setImage(
      sbBundleImage(mode == settingsMode ? QStringLiteral("CameraSettingsSelected") : QStringLiteral("CameraSettings")),
      settingsMode);
}

void SBMetronomeSongView::layoutSubviews() {
  View::layoutSubviews();
  soundRecordOptions_->setFrame({metronomeSongViewMargin, metronomeSongViewMargin,
                                 bounds().width() - 2 * metronomeSongViewMargin, segmentHeight});
  // The control ends at 8 + 44 = 52, so panes start at 60; in a view 480 high they get 480 - 52 -
  // 8 = 420.
  const QRectF pane(0, soundRecordOptions_->frame().bottom() + metronomeSongViewMargin, bounds().width(),
                    bounds().height() - soundRecordOptions_->frame().bottom() - metronomeSongViewMargin);
  for (int mode : {metronomeMode, songMode, settingsMode}) paneOfMode(mode).setFrame(pane);
}

View& SBMetronomeSongView::paneOfMode(int mode) const {
  if (mode == metronomeMode) return *metronomeContainerView_;
  if (mode == songMode) return *songContainerView_;
  // A mode other than the first two falls through to the settings table.
  return *settingsTableView_;
}

void SBMetronomeSongView::showViewWithMode(int mode, bool animated) {
  showSegmentImagesForMode(mode);
  // The images are updated before this early return, so they follow the mode even when its pane is
  // already visible.
  if (paneOfMode(mode).alpha() > 0) return;
  soundRecordOptions_->setSelectedSegmentIndex(mode);
  // The closure holds a shared pointer so the view outlives a running animation. This requires the
  // view to be owned by a shared_ptr.
  const auto self = std::static_pointer_cast<SBMetronomeSongView>(shared_from_this());
  auto show = [self, mode] {
    // Sets all three panes, not just the old and new ones, so exactly one ends at alpha 1
    // whichever was visible before.
    for (int pane : {metronomeMode, songMode, settingsMode}) self->paneOfMode(pane).setAlpha(pane == mode ? 1 : 0);
  };
  if (animated) {
    View::animate(metronomeSongViewFadeSeconds, show);
  } else {
    show();
  }
}

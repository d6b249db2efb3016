/*
 * Lays out the share grid with its overlays and fades those overlays in and out. Showing or hiding
 * the progress panel changes `progressShown_` and asks for layout; moving the collection's top
 * does the same through `collectionViewTop_`. `layoutSubviews` then turns both into frames, with
 * `progressPlacement` choosing where the panel goes and how much room the tiles keep. The progress
 * overlays share one fade, `animateOverlay`, while the check mark runs its own timed sequence.
 */
#include "studio/shareoptions/SBAppPostOptionsShareView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/Label.h"

#include <algorithm>
#include "studio/shareoptions/SBAppPostShareAudioFileView.h"
#include "studio/shareoptions/SBAppShareCell.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double overlayDuration = 0.2;
constexpr double overlayStartScale = 0.9;
constexpr double checkMarkShownSeconds = 3.0;
constexpr double progressMargin = 12;
constexpr double offerMargin = 4;
const QSizeF checkMarkSize{120, 120};

QTransform shrunk() { return QTransform::fromScale(overlayStartScale, overlayStartScale); }
}  // namespace

SBAppPostOptionsShareView::SBAppPostOptionsShareView(const QRectF& frame)
    : shareCollectionView_(std::make_shared<CollectionView>()),
      shareProgressView_(std::make_shared<SBShareOptionProgressPanel>()),
      audioShareView_(std::make_shared<SBAppPostShareAudioFileView>()),
      shareCheckmarkView_(std::make_shared<View>(QRectF(QPointF(), checkMarkSize))),
      shareLabel_(std::make_shared<Label>()),
      checkGlyph_(std::make_shared<Label>()),
      shareVideoLabel_(std::make_shared<Label>()) {
  setFrame(frame);
  setBackgroundColor(QColor(37, 37, 37));

  // Starting spacing only: `computeLayoutForShareViewVertical` later widens it to 20 and keeps the
  // item size set here.
  CollectionViewFlowLayout layout;
  layout.itemSize = SBAppShareCell::defaultSize;
  layout.minimumLineSpacing = 1;
  layout.minimumInteritemSpacing = 1;
  shareCollectionView_->setLayout(layout);
  shareCollectionView_->setBackgroundColor(Qt::transparent);
  shareCollectionView_->registerCellClass(SBAppShareCell::reuseIdentifier,
                                          [](const QString&) { return std::make_shared<SBAppShareCell>(); });

  QColor overlayGrey(37, 37, 37);
  overlayGrey.setAlphaF(0.9);
  shareProgressView_->setBackgroundColor(overlayGrey);
  shareProgressView_->setHidden(true);

  shareCheckmarkView_->setBackgroundColor(Qt::black);
  shareCheckmarkView_->layer().setCornerRadius(8);
  shareCheckmarkView_->setHidden(true);
  shareLabel_->setFont({QStringLiteral("Avenir-Light"), 12});
  shareLabel_->setTextColor(Qt::white);
  shareLabel_->setTextAlignment(TextAlignment::Center);
  shareCheckmarkView_->addSubview(shareLabel_);
  checkGlyph_->setFont({QStringLiteral("Avenir-Medium"), 54});
  checkGlyph_->setTextColor(Qt::white);
  checkGlyph_->setTextAlignment(TextAlignment::Center);
  checkGlyph_->setText(QStringLiteral("\u2713"));
  // The tick is decoration; the outcome text in `shareLabel_` is what a screen reader should meet.
  checkGlyph_->setIsAccessibilityElement(false);
  shareCheckmarkView_->addSubview(checkGlyph_);

  shareVideoLabel_->setFont({QStringLiteral("Avenir-Medium"), 12});
  shareVideoLabel_->setTextColor(Qt::white);
  shareVideoLabel_->setText(localizedString(QStringLiteral("Or Share Video Again:")));
  // Invisible by alpha, not by the hidden flag, so revealing the label means raising its alpha.
  shareVideoLabel_->setAlpha(0);
  shareVideoLabel_->setBackgroundColor(Qt::transparent);

  audioShareView_->setHidden(true);

  // Later subviews draw over earlier ones. The progress panel comes last because it may lie over
  // the audio offer or over the empty lower part of the collection.
  addSubview(audioShareView_);
  addSubview(shareVideoLabel_);
  addSubview(shareCollectionView_);
  addSubview(shareCheckmarkView_);
  addSubview(shareProgressView_);
}

void SBAppPostOptionsShareView::setCollectionViewTop(double top) {
  collectionViewTop_ = top;
  setNeedsLayout();
}

void SBAppPostOptionsShareView::animateOverlay(View& overlay, bool show, Completion completion) {
  const auto finish = [completion](bool finished) {
    if (completion) completion(finished);
  };
  // The hidden flag is the opposite of "shown", so unequal values mean there is nothing to do: a
  // visible overlay (hidden false) asked to show (true) finishes here.
  if (overlay.isHidden() != show) return finish(true);
  if (show) {
    overlay.setHidden(false);
    overlay.setAlpha(0);
    overlay.setTransform(shrunk());
  }
  // The closures own the overlay until the fade ends, so it has to be managed by a `shared_ptr`
  // already.
  const auto target = overlay.shared_from_this();
  animate(
      overlayDuration,
      [target, show] {
        target->setAlpha(show ? 1 : 0);
        target->setTransform(show ? QTransform() : shrunk());
      },
      [target, show, finish](bool finished) {
        // Hiding waits for the end, or the fade-out would never be seen. It happens even when the
        // animation reports that it did not finish.
        if (!show) target->setHidden(true);
        finish(finished);
      });
}

void SBAppPostOptionsShareView::showShareProgressView(bool show, Completion completion) {
  if (show) {
    // Layout has to run with the flag set before the fade starts, so that the tiles have made room
    // and the panel appears at its final place.
    progressShown_ = true;
    setNeedsLayout();
    layoutIfNeeded();
    return animateOverlay(*shareProgressView_, true, std::move(completion));
  }
  // The tiles get their full area back only once the panel is gone. The weak reference lets the
  // view be destroyed during the fade, and the caller's completion still runs then.
  animateOverlay(*shareProgressView_, false, [self = weak_from_this(), completion](bool finished) {
    if (const auto view = std::static_pointer_cast<SBAppPostOptionsShareView>(self.lock())) {
      view->progressShown_ = false;
      view->setNeedsLayout();
    }
    if (completion) completion(finished);
  });
}

void SBAppPostOptionsShareView::showShareAudioProgressView(bool show, Completion completion) {
  // No relayout of the tiles is needed here: this panel lies inside the audio offer and fills it.
  animateOverlay(*audioShareView_->shareProgressAudioView(), show, std::move(completion));
}

void SBAppPostOptionsShareView::showShareCheckMarkView(const QString& outcome) {
  shareLabel_->setText(outcome);
  const auto mark = shareCheckmarkView_;
  mark->setHidden(false);
  mark->setAlpha(0);
  mark->setTransform(shrunk());
  // Blocks touches for the whole application, so each call here needs its matching end in the last
  // completion below. The steps take 0.2 + 3 + 0.2 = 3.4 seconds. They hold the mark itself and
  // not this view, so the end is reached even if the view goes away meanwhile.
  Application::shared().beginIgnoringInteractionEvents();
  animate(
      overlayDuration,
      [mark] {
        mark->setAlpha(1);
        mark->setTransform({});
      },
      [mark](bool) {
        platform::foundation::DispatchQueue::main().asyncAfter(checkMarkShownSeconds, [mark] {
          animate(
              overlayDuration,
              [mark] {
                mark->setAlpha(0);
                mark->setTransform(shrunk());
              },
              [mark](bool) {
                Application::shared().endIgnoringInteractionEvents();
                mark->setHidden(true);
              });
        });
      });
}

void SBAppPostOptionsShareView::computeLayoutForShareViewVertical() {
  // Works on a copy of the current layout, so the item size survives.
  CollectionViewFlowLayout layout = shareCollectionView_->layout();
  layout.minimumLineSpacing = 20;
  layout.minimumInteritemSpacing = 20;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Vertical;
  shareCollectionView_->setContentInset({20, 20, 20, 20});
  shareCollectionView_->setLayout(layout);
}

QRectF SBAppPostOptionsShareView::tilesArea() const {
  // Clamped at zero: a view 100 high with the top at 192 would otherwise give a height of -92.
  return {0, collectionViewTop_, bounds().width(), std::max(0.0, bounds().height() - collectionViewTop_)};
}

double SBAppPostOptionsShareView::tilesExtent(const QSizeF& size) const {
  CollectionView& tiles = *shareCollectionView_;
  // The bottom inset is not added, so it counts as room the panel may use.
  return tiles.contentInset().top() + tiles.contentSizeFor(size).height();
}

// The progress panel covers no tile, in whatever window: below the tiles where they
// leave room for it; else beside them, in a column of its own, where they all fit in
// what is left; else, while they are shared again, over the audio offer above them
// (whose files the render is about to replace); else at the bottom, the tiles giving
// up the room it takes and scrolling above it.
SBAppPostOptionsShareView::ProgressPlacement SBAppPostOptionsShareView::progressPlacement() const {
  const QRectF area = bounds();
  const QRectF tilesArea = this->tilesArea();
  const QSizeF panel = SBShareOptionProgressPanel::defaultSize;
  const auto centred = [&panel](const QRectF& room) {
    return QRectF(room.center() - QPointF(panel.width(), panel.height()) / 2, panel);
  };
  // The panel's height with a margin above and below. For a panel 60 high that is 84, so tiles
  // ending at 400 in a view 480 high leave 80, too little, and the next case is tried.
  const double band = panel.height() + 2 * progressMargin;
  const double tilesEnd = tilesArea.top() + tilesExtent(tilesArea.size());
  if (area.bottom() - tilesEnd >= band)
    return {tilesArea, centred({0, tilesEnd, area.width(), area.bottom() - tilesEnd})};

  const double column = panel.width() + 2 * progressMargin;
  // Narrower tiles may wrap into more lines, so their extent is measured again for this width. The
  // width test rejects a view no wider than the column itself.
  const QRectF narrowed = tilesArea.adjusted(0, 0, -column, 0);
  if (narrowed.width() > 0 && tilesArea.height() >= band && tilesExtent(narrowed.size()) <= narrowed.height())
    return {narrowed, centred({narrowed.right(), tilesArea.top(), column, tilesArea.height()})};

  // With the top at 192 and a width of 320 this is 296 by 184 at (12, 4). With the top at 0 the
  // height is -8, so the case drops out. Only here does the panel take a size other than its
  // default.
  const QRectF offer = QRectF(0, 0, area.width(), collectionViewTop_)
                           .adjusted(progressMargin, offerMargin, -progressMargin, -offerMargin);
  if (!audioShareView_->isHidden() && offer.height() >= SBShareOptionProgressPanel::minimumHeight)
    return {tilesArea, offer};

  // The tiles lose at most their own height: 50 high with a band of 84, they shrink to 0 and not
  // to -34.
  const QRectF bottom(0, area.bottom() - band, area.width(), band);
  return {tilesArea.adjusted(0, 0, 0, -std::min(band, tilesArea.height())), centred(bottom)};
}

void SBAppPostOptionsShareView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  audioShareView_->setFrame({0, 0, area.width(), SBAppPostShareAudioFileView::defaultHeight});
  // With the top at 192 the label spans 170 to 188, leaving 4 points above the tiles.
  shareVideoLabel_->setFrame({20, collectionViewTop_ - 22, area.width() - 40, 18});
  const ProgressPlacement placement = progressPlacement();
  // Read before the frame changes, for the comparison below.
  const QSizeF tilesSize = shareCollectionView_->bounds().size();
  shareCollectionView_->setFrame(progressShown_ ? placement.tiles : tilesArea());
  // The tiles fill the lines the new size has room for.
  if (shareCollectionView_->bounds().size() != tilesSize) shareCollectionView_->invalidateLayout();
  // Placed by bounds and centre because the panel can carry the 0.9 scale of a fade, which also
  // stays on it after fading out. The size comes from the placement, since over the audio offer it
  // differs from the default.
  shareProgressView_->setBounds({QPointF(), placement.panel.size()});
  shareProgressView_->setCenter(placement.panel.center());
  shareCheckmarkView_->setFrame({area.center().x() - checkMarkSize.width() / 2,
                                 area.center().y() - checkMarkSize.height() / 2, checkMarkSize.width(),
                                 checkMarkSize.height()});
  // Spans 86 to 106 in the 120-point square, 8 points below the glyph's frame, which ends at 78.
  shareLabel_->setFrame({0, checkMarkSize.height() - 34, checkMarkSize.width(), 20});
  checkGlyph_->setFrame({0, 14, checkMarkSize.width(), 64});
}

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
  checkGlyph_->setIsAccessibilityElement(false);
  shareCheckmarkView_->addSubview(checkGlyph_);

  shareVideoLabel_->setFont({QStringLiteral("Avenir-Medium"), 12});
  shareVideoLabel_->setTextColor(Qt::white);
  shareVideoLabel_->setText(localizedString(QStringLiteral("Or Share Video Again:")));
  shareVideoLabel_->setAlpha(0);
  shareVideoLabel_->setBackgroundColor(Qt::transparent);

  audioShareView_->setHidden(true);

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
  if (overlay.isHidden() != show) return finish(true);
  if (show) {
    overlay.setHidden(false);
    overlay.setAlpha(0);
    overlay.setTransform(shrunk());
  }
  const auto target = overlay.shared_from_this();
  animate(
      overlayDuration,
      [target, show] {
        target->setAlpha(show ? 1 : 0);
        target->setTransform(show ? QTransform() : shrunk());
      },
      [target, show, finish](bool finished) {
        if (!show) target->setHidden(true);
        finish(finished);
      });
}

void SBAppPostOptionsShareView::showShareProgressView(bool show, Completion completion) {
  if (show) {
    progressShown_ = true;
    setNeedsLayout();
    layoutIfNeeded();
    return animateOverlay(*shareProgressView_, true, std::move(completion));
  }
  animateOverlay(*shareProgressView_, false, [self = weak_from_this(), completion](bool finished) {
    if (const auto view = std::static_pointer_cast<SBAppPostOptionsShareView>(self.lock())) {
      view->progressShown_ = false;
      view->setNeedsLayout();
    }
    if (completion) completion(finished);
  });
}

void SBAppPostOptionsShareView::showShareAudioProgressView(bool show, Completion completion) {
  animateOverlay(*audioShareView_->shareProgressAudioView(), show, std::move(completion));
}

void SBAppPostOptionsShareView::showShareCheckMarkView(const QString& outcome) {
  shareLabel_->setText(outcome);
  const auto mark = shareCheckmarkView_;
  mark->setHidden(false);
  mark->setAlpha(0);
  mark->setTransform(shrunk());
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
  CollectionViewFlowLayout layout = shareCollectionView_->layout();
  layout.minimumLineSpacing = 20;
  layout.minimumInteritemSpacing = 20;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Vertical;
  shareCollectionView_->setContentInset({20, 20, 20, 20});
  shareCollectionView_->setLayout(layout);
}

// The progress panel sits in the room the tiles leave below them, so that it covers
// none; where they leave too little, the tiles give up the bottom of the view to it
// while it shows, and the ones beyond scroll into sight above it.
void SBAppPostOptionsShareView::placeShareProgressView() {
  const QRectF area = bounds();
  const QSizeF panel = SBShareOptionProgressPanel::defaultSize;
  CollectionView& tiles = *shareCollectionView_;
  double tilesBottom = collectionViewTop_;
  if (const int count = tiles.numberOfSections() > 0 ? tiles.numberOfItems(0) : 0; count > 0)
    tilesBottom = std::max(tilesBottom, tiles.convertRect(tiles.frameForItem({0, count - 1}), this).bottom());
  const double room = area.bottom() - tilesBottom - 2 * progressMargin;
  double centreY = tilesBottom + progressMargin + room / 2;
  if (room < panel.height()) {
    centreY = area.bottom() - progressMargin - panel.height() / 2;
    if (progressShown_) {
      const double tilesEnd = centreY - panel.height() / 2 - progressMargin;
      tiles.setFrame({0, collectionViewTop_, area.width(), std::max(0.0, tilesEnd - collectionViewTop_)});
    }
  }
  shareProgressView_->setBounds({QPointF(), panel});
  shareProgressView_->setCenter({area.center().x(), centreY});
}

void SBAppPostOptionsShareView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  audioShareView_->setFrame({0, 0, area.width(), SBAppPostShareAudioFileView::defaultHeight});
  shareVideoLabel_->setFrame({20, collectionViewTop_ - 22, area.width() - 40, 18});
  shareCollectionView_->setFrame({0, collectionViewTop_, area.width(), area.height() - collectionViewTop_});
  placeShareProgressView();
  shareCheckmarkView_->setFrame({area.center().x() - checkMarkSize.width() / 2,
                                 area.center().y() - checkMarkSize.height() / 2, checkMarkSize.width(),
                                 checkMarkSize.height()});
  shareLabel_->setFrame({0, checkMarkSize.height() - 34, checkMarkSize.width(), 20});
  checkGlyph_->setFrame({0, 14, checkMarkSize.width(), 64});
}

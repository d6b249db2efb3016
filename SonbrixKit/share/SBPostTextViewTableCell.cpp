/*
 * Builds the caption row's four subviews once, positions them from the content view's size at each
 * layout, and fills the thumbnail from disk. A load starts on the main thread, decodes on a global
 * queue and returns to the main thread. The stored thumbnail address ties a result to the latest
 * request, so a late result for an earlier address is dropped.
 */
#include "SonbrixKit/share/SBPostTextViewTableCell.h"

#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/views/ImageView.h"

#include <QImage>

using platform::foundation::DispatchQueue;
namespace ui = platform::ui;

SBPostTextViewTableCell::SBPostTextViewTableCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      textView_(std::make_shared<ui::TextView>()),
      postTypeImageView_(std::make_shared<ui::ImageView>()),
      thumbnail_(std::make_shared<ui::ImageView>()),
      separator_(std::make_shared<ui::View>()) {
  setBackgroundColor(Qt::white);
  setSelectionStyle(SelectionStyle::None);
  textView_->setFont(mediumSonbrixShareFontWithSize(14));
  textView_->setBackgroundColor(Qt::white);
  textView_->setAccessibilityLabel(QStringLiteral("Caption"));
  // These starting frames last only until layoutSubviews replaces them.
  postTypeImageView_->setFrame({0, 0, 20, 20});
  thumbnail_->setFrame({0, 0, 40, 40});
  thumbnail_->setContentMode(ui::ContentMode::ScaleAspectFill);
  thumbnail_->setClipsToBounds(true);
  thumbnail_->layer().setBorderColor(Qt::lightGray);
  thumbnail_->layer().setBorderWidth(1);
  separator_->setBackgroundColor(QColor(237, 239, 240));
  separator_->setHidden(true);
  for (const auto& view :
       {std::static_pointer_cast<ui::View>(textView_), std::static_pointer_cast<ui::View>(postTypeImageView_),
        std::static_pointer_cast<ui::View>(thumbnail_), separator_}) {
    contentView().addSubview(view);
  }
}

void SBPostTextViewTableCell::showLineSeparator(bool show) { separator_->setHidden(!show); }

void SBPostTextViewTableCell::showThumbnailOf(const QUrl& localFile) {
  // Recording the address and clearing the picture come before the early return, so a remote or
  // empty address leaves the thumbnail blank and also makes a load still running stale.
  thumbnailURL_ = localFile;
  thumbnail_->setImage({});
  // Only the content's own preview on this machine: never a remote address.
  if (!localFile.isLocalFile()) return;
  // Held weakly so that a pending load does not keep a discarded cell alive.
  const std::weak_ptr<ui::View> weak = weak_from_this();
  DispatchQueue::global().async([weak, localFile] {
    const QImage image(localFile.toLocalFile());
    DispatchQueue::main().async([weak, localFile, image] {
      const auto cell = std::static_pointer_cast<SBPostTextViewTableCell>(weak.lock());
      // A reused cell shows only its current post's picture.
      if (cell && cell->thumbnailURL_ == localFile) cell->thumbnail_->setImage(image);
    });
  });
}

void SBPostTextViewTableCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double w = contentView().bounds().width();
  const double h = contentView().bounds().height();
  // In a 320 by 120 content view the side is 84: the thumbnail spans 12 to 96, and the text runs
  // from 104 to 296, where the icon's column begins.
  const double side = h - 36;
  separator_->setFrame({8, h, w - 16, 1});
  postTypeImageView_->setFrame({w - 24, 4, 20, 20});
  thumbnail_->setFrame({12, 8, side, side});
  textView_->setFrame({20 + side, 8, w - 44 - side, h - 16});
}

/*
 * Draws one music search result: a square picture at the left and three lines of text beside it.
 * The subviews are made once in the constructor and kept while the cell is reused. Setting a view
 * model fills in the texts and starts the picture's loading, and layout places everything from the
 * cell's current bounds.
 */
#include "SonbrixKit/discover/SBDiscoverMusicSearchCell.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/discover/SBMusicSearchResultViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using platform::ui::Label;

namespace {
constexpr double musicRowMargin = 10;
constexpr double pictureSide = 80;

// Clear background, so the row's own colour shows behind the text.
std::shared_ptr<Label> label(const platform::ui::Font& font, const QColor& colour) {
  auto made = std::make_shared<Label>();
  made->setFont(font);
  made->setTextColor(colour);
  made->setBackgroundColor(Qt::transparent);
  return made;
}
}  // namespace

// The image loader is built on the picture view, which therefore has to exist first; the members'
// order in the class ensures it.
SBDiscoverMusicSearchCell::SBDiscoverMusicSearchCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      musicImageView_(std::make_shared<platform::ui::ImageView>()),
      musicTitleLabel_(label(mediumSBFeedFontWithSize(14), sbFeedDarkTextColor())),
      musicDetailTitleLabel_(label(regularSBFeedFontWithSize(12), sbFeedDarkTextColor())),
      usernameLabel_(label(boldSBFeedFontWithSize(12), sbFeedBlueColor())),
      imageLoading_(*musicImageView_) {
  musicImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  // Aspect fill can draw past the square when the picture is not square; clipping cuts that off.
  musicImageView_->setClipsToBounds(true);
  imageLoading_.setOptimalSize({200, 200});
  for (const auto& view : {std::static_pointer_cast<platform::ui::View>(musicImageView_),
                           std::static_pointer_cast<platform::ui::View>(musicTitleLabel_),
                           std::static_pointer_cast<platform::ui::View>(musicDetailTitleLabel_),
                           std::static_pointer_cast<platform::ui::View>(usernameLabel_)}) {
    contentView().addSubview(view);
  }
}

QVariant SBDiscoverMusicSearchCell::viewModel() const {
  // Cast to the base pointer because a QVariant is read back by its stored type, and setViewModel
  // reads that same base type.
  return QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(viewModel_));
}

void SBDiscoverMusicSearchCell::setViewModel(const QVariant& viewModel) {
  // A view model of another class, or none, leaves the member null, and nothing further is set.
  viewModel_ =
      std::dynamic_pointer_cast<SBMusicSearchResultViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  if (!viewModel_) return;
  // The upper label carries the artist and the detail label the track.
  musicTitleLabel_->setText(viewModel_->artistName());
  musicDetailTitleLabel_->setText(viewModel_->trackName());
  usernameLabel_->setText(viewModel_->username());
  const auto placeholder = sb_ImageNamed(placeholderName);
  // Needs a result whose post model and media post are both set.
  imageLoading_.loadImageAtURL(viewModel_->feedPostModel()->mediaPost()->thumbnailUrl,
                               {placeholder, placeholder, {}, {}});
}

std::shared_ptr<platform::ui::ViewController> SBDiscoverMusicSearchCell::previewInLocation(const QPointF&) {
  // The point is not used: the preview is the same wherever the row is pressed, and null while
  // there is no result.
  return viewModel_ ? viewModel_->preview() : nullptr;
}

void SBDiscoverMusicSearchCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // The text starts after the margin, the picture and a second margin: 10 + 80 + 10 = 100. In a
  // row 320 wide its width is 320 - 100 - 10 = 210.
  const double left = 2 * musicRowMargin + pictureSide;
  const double width = bounds().width() - left - musicRowMargin;
  // Centred vertically: in a row 100 high the top is (100 - 80) / 2 = 10.
  musicImageView_->setFrame({musicRowMargin, (bounds().height() - pictureSide) / 2, pictureSide, pictureSide});
  // The three lines take up 18 to 38, 40 to 58 and 62 to 80, measured from the top, and do not
  // move with the row's height.
  musicTitleLabel_->setFrame({left, 18, width, 20});
  musicDetailTitleLabel_->setFrame({left, 40, width, 18});
  usernameLabel_->setFrame({left, 62, width, 18});
}

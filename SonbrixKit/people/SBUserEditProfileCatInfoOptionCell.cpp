/*
 * Lays out a title, a horizontal strip of instrument tiles and a bottom line, and offers them to a
 * screen reader as one picker element. The strip has its layout and tile class from here, but its
 * data source and delegate must be set by whoever fills the row.
 */
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionCell.h"

#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionAccessibilityElement.h"
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionTypeCell.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/lists/CollectionView.h"

using namespace platform::ui;

namespace {
constexpr double instrumentTitleHeight = 30;
}

SBUserEditProfileCatInfoOptionCell::SBUserEditProfileCatInfoOptionCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      title_(std::make_shared<Label>()),
      strip_(std::make_shared<CollectionView>()),
      line_(std::make_shared<View>()) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  setSelectionStyle(SelectionStyle::None);
  // The row, title and strip all step aside as elements, leaving the picker as the one set at the
  // end of the constructor.
  setIsAccessibilityElement(false);
  title_->setFont(mediumSBFeedFontWithSize(12));
  title_->setTextColor(Qt::white);
  title_->setTextAlignment(TextAlignment::Center);
  title_->setIsAccessibilityElement(false);
  CollectionViewFlowLayout layout;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  // Takes the size from the tile class, whose own layout is worked out for the same measures.
  layout.itemSize = {SBUserEditProfileCatInfoOptionTypeCell::width, SBUserEditProfileCatInfoOptionTypeCell::height};
  strip_->setLayout(layout);
  strip_->setBackgroundColor(Qt::transparent);
  strip_->setIsAccessibilityElement(false);
  strip_->registerCellClass(SBUserEditProfileCatInfoOptionTypeCell::cellReuseIdentifier, [](const QString& id) {
    return std::make_shared<SBUserEditProfileCatInfoOptionTypeCell>(id);
  });
  contentView().addSubview(title_);
  contentView().addSubview(strip_);
  contentView().addSubview(line_);
  picker_ = std::make_shared<SBUserEditProfileCatInfoOptionAccessibilityElement>(*this);
  setAccessibilityElements({picker_});
}

SBUserEditProfileCatInfoOptionCell::~SBUserEditProfileCatInfoOptionCell() = default;

// In a row 320 wide and 132 high, the title is 296 wide and the strip begins at y 30. The strip is
// 94 high, which leaves room for tiles of 90, and runs on to the right edge so that tiles scroll
// out under it. The line sits at y 131.
void SBUserEditProfileCatInfoOptionCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  title_->setFrame({12, 0, area.width() - 24, instrumentTitleHeight});
  strip_->setFrame({12, instrumentTitleHeight, area.width() - 12, area.height() - instrumentTitleHeight - 8});
  line_->setFrame({12, area.height() - 1, area.width() - 24, 1});
}

/*
 * Creates the screen's four subviews, styles them and stacks them. Both tables share one rectangle
 * under the search bar, so the search table's alpha decides which list the user sees. The view
 * holds no data and sets no delegates; its controller takes the subviews through the accessors and
 * drives them.
 */
#include "studio/songs/SBMusicTopSongView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::ui::TableView;

namespace {
constexpr double noticeInset = 10;
}  // namespace

SBMusicTopSongView::SBMusicTopSongView(const QRectF& frame)
    : View(frame),
      searchMusicBar_(std::make_shared<platform::ui::SearchBar>()),
      topSongMusicTableView_(std::make_shared<TableView>()),
      searchMusicTableView_(std::make_shared<TableView>()),
      emptySongLabel_(std::make_shared<platform::ui::Label>()) {
  setBackgroundColor(sbMusicDarkBackgroundColor());
  emptySongLabel_->setFont(sbRegularCustomFontWithSize(16));
  emptySongLabel_->setTextColor(sbMusicTextColor());
  // A starting text: the label also carries other notices, and the controller replaces the text
  // and hides or shows the label. It is not hidden here.
  emptySongLabel_->setText(
      platform::foundation::Localization::localizedString(QStringLiteral("No items found for your search")));
  emptySongLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  emptySongLabel_->setNumberOfLines(0);
  // 217 of 255 is about 85 percent opaque, so the popular list shows faintly through the results.
  searchMusicTableView_->setBackgroundColor(QColor(0, 0, 0, 217));
  searchMusicTableView_->setSeparatorColor(sbMusicGreyColor());
  searchMusicTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  // Search counts as closed while alpha is 0: the controller's close button tests this value to
  // choose between leaving the search and leaving the screen.
  searchMusicTableView_->setAlpha(0);
  searchMusicTableView_->setAccessibilityIdentifier(QStringLiteral("searchMusicTableView"));
  topSongMusicTableView_->setBackgroundColor(sbMusicDarkBackgroundColor());
  topSongMusicTableView_->setSeparatorColor(sbMusicGreyColor());
  topSongMusicTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  topSongMusicTableView_->setAccessibilityIdentifier(QStringLiteral("topSongMusicTableView"));
  searchMusicBar_->searchField().setTextColor(Qt::white);
  searchMusicBar_->searchField().setBackgroundColor(sbMusicGreyColor());
  searchMusicBar_->setBarTintColor(Qt::black);
  searchMusicBar_->setPlaceholder(platform::foundation::Localization::localizedString(QStringLiteral("Search")));
  // Later subviews lie on top, so this order puts the results over the popular list and the notice
  // over both.
  addSubview(topSongMusicTableView_);
  addSubview(searchMusicTableView_);
  addSubview(emptySongLabel_);
  addSubview(searchMusicBar_);
}

void SBMusicTopSongView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  searchMusicBar_->setFrame(QRectF(0, 0, area.width(), platform::ui::SearchBar::defaultHeight));
  const QRectF lists(0, platform::ui::SearchBar::defaultHeight, area.width(),
                     area.height() - platform::ui::SearchBar::defaultHeight);
  searchMusicTableView_->setFrame(lists);
  topSongMusicTableView_->setFrame(lists);
  // Insets the notice on four sides: in a view 320 wide the label starts at 10 and is 300 wide.
  emptySongLabel_->setFrame(lists.adjusted(noticeInset, noticeInset, -noticeInset, -noticeInset));
}

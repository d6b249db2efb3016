/*
 * Presents a fixed page as a table that the view itself feeds, as both data source and delegate.
 * The section number decides everything: cellForRow picks the cell and heightForRow its height,
 * and both take their text from the same two string methods so that measure and content agree. The
 * last section holds a button that leads to didPressCloseButton, which tells the delegate and
 * fades the view away.
 */
#include "SonbrixKit/radio/SBSonbrixRadioOnboardView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioActionHeaderCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioOnboardAddToCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioOnboardHeaderCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;

SBSonbrixRadioOnboardView::SBSonbrixRadioOnboardView() : onboardTableView_(std::make_shared<TableView>()) {
  setBackgroundColor(SBRadioLook::background());
  // The heading and the points use the same plain cell under two identifiers, so each kind is
  // reused separately.
  const auto plain = [](const QString& identifier) {
    return std::make_shared<TableViewCell>(TableViewCell::Style::Default, identifier);
  };
  onboardTableView_->registerCellClass(headerTextCellIdentifier, plain);
  onboardTableView_->registerCellClass(itemCellIdentifier, plain);
  // The action cell is registered under this view's own footer identifier; cellForRow relies on
  // that when it casts the dequeued cell.
  onboardTableView_->registerCellClass(footerCellIdentifier, [](const QString& identifier) {
    return std::make_shared<SBSonbrixRadioActionHeaderCell>(identifier);
  });
  onboardTableView_->registerCellClass<SBSonbrixRadioOnboardHeaderCell>();
  onboardTableView_->registerCellClass<SBSonbrixRadioOnboardAddToCell>();
  onboardTableView_->setBackgroundColor(SBRadioLook::background());
  onboardTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  onboardTableView_->setDataSource(this);
  onboardTableView_->setDelegate(this);
  addSubview(onboardTableView_);
}

AttributedString SBSonbrixRadioOnboardView::getOnboardHeaderString() const {
  return AttributedString(SBRadioLook::localized(QStringLiteral("Experience Vocalyne on the go with Playlist")),
                          boldSBFeedFontWithSize(14), Qt::white);
}

AttributedString SBSonbrixRadioOnboardView::getOnboardStringForItemAtIndex(int index) const {
  // Index 0 and 1 have their own text; any other index gets the last one.
  const char* point = index == 0 ? "Listen to your own playlist"
                      : index == 1
                          ? "Listen to a playlist of your favorite Vocalyne artist"
                          : "Personalize your playlist with up to 50 of your favorite performances from any artist";
  return AttributedString(QStringLiteral("\u2022  %1").arg(SBRadioLook::localized(QString::fromUtf8(point))),
                          mediumSBFeedFontWithSize(14), Qt::white);
}

// Measures the text at the table's width less 32 points, so 320 gives 288, with a limit of 320 on
// the height. Rounding up, say from 33.2 to 34, keeps the last line from being clipped. The width
// comes from layoutSubviews.
double SBSonbrixRadioOnboardView::textHeight(const AttributedString& text) const {
  return std::ceil(text.boundingRect(QSizeF(onboardTableView_->bounds().width() - 32, 320)).height());
}

std::shared_ptr<TableViewCell> SBSonbrixRadioOnboardView::textCell(const QString& identifier,
                                                                   const AttributedString& text) {
  auto cell = onboardTableView_->dequeueReusableCell(identifier);
  cell->setBackgroundColor(Qt::transparent);
  cell->contentView().setBackgroundColor(Qt::transparent);
  cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
  Label& label = cell->textLabel();
  label.setBackgroundColor(Qt::transparent);
  label.setTextColor(Qt::white);
  // Zero means no limit on lines, so the text can wrap to the height measured for it.
  label.setNumberOfLines(0);
  label.setTextAlignment(identifier == headerTextCellIdentifier ? TextAlignment::Center : TextAlignment::Left);
  // Set after the plain colour and alignment, so the string's own font and colour are applied
  // last.
  label.setAttributedText(text);
  return cell;
}

std::shared_ptr<TableViewCell> SBSonbrixRadioOnboardView::cellForRow(TableView& table, const IndexPath& indexPath) {
  switch (indexPath.section) {
    case 0:
      return table.dequeueReusableCell(SBSonbrixRadioOnboardHeaderCell::cellReuseIdentifier);
    case 1:
      return textCell(headerTextCellIdentifier, getOnboardHeaderString());
    case 2:
      return textCell(itemCellIdentifier, getOnboardStringForItemAtIndex(indexPath.row));
    case 3:
      return table.dequeueReusableCell(SBSonbrixRadioOnboardAddToCell::cellReuseIdentifier);
    default:
      break;
  }
  auto footer =
      std::static_pointer_cast<SBSonbrixRadioActionHeaderCell>(table.dequeueReusableCell(footerCellIdentifier));
  // A reused row keeps the action it was given the first time.
  if (!footer->actionButton().hasActions()) {
    // The closure holds a bare pointer because the button sits inside this view; a shared pointer
    // would make the view keep itself alive.
    footer->actionButton().addAction(TouchUpInside, [this](Control&) { didPressCloseButton(); });
  }
  footer->showAction(SBRadioLook::localized(QStringLiteral("Listen Now")), sbFeedDarkBackgroundColor(),
                     sbFeedRedColor());
  return footer;
}

// The cases must follow the sections in cellForRow. The added 32 and 16 are room around the text:
// a point measured at 34 gets a row of 50.
double SBSonbrixRadioOnboardView::heightForRow(TableView&, const IndexPath& indexPath) {
  switch (indexPath.section) {
    case 0:
      return 70;
    case 1:
      return textHeight(getOnboardHeaderString()) + 32;
    case 2:
      return textHeight(getOnboardStringForItemAtIndex(indexPath.row)) + 16;
    case 3:
      return 90;
    default:
      return 60;
  }
}

void SBSonbrixRadioOnboardView::didSelectRow(TableView& table, const IndexPath& indexPath) {
  // Clears the selection straight away; rows do nothing when tapped, and just the button acts.
  table.deselectRow(indexPath, true);
}

void SBSonbrixRadioOnboardView::didPressCloseButton() {
  if (onboardDelegate_) onboardDelegate_->sbSonbrixRadioOnboardViewDidFinishDisplay(*this);
  // The closures share ownership, so the view stays alive until the fade has ended and it is
  // hidden. The delegate has already been told by then.
  auto self = shared_from_this();
  View::animate(
      0.2, [self] { self->setAlpha(0); }, [self](bool) { self->setHidden(true); });
}

void SBSonbrixRadioOnboardView::layoutSubviews() {
  View::layoutSubviews();
  onboardTableView_->setFrame(bounds());
}

/*
 * Shows a card with a table of collaboration choices and a closing "Done" row. The view model
 * supplies groups of options, one table section per group, and the "Done" row sits in one more
 * section after them. Tapping a choice hands its signal to selectionCommand_, whose executing
 * state locks and dims the table and runs the busy indicator until the signal finishes. "Done"
 * saves nothing itself; it just tells the delegate.
 */
#include "SonbrixKit/activity/SBCollabOptionsSettingsView.h"

#include "SonbrixKit/account/SBUserCollaborationSettingsViewModel.h"
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/account/SBUserSettingsTableViewCell.h"
#include "SonbrixKit/activity/SBCollabSettingsButtonOptionCell.h"
#include "SonbrixKit/activity/SBCollabText.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBControlButton.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;
using platform::reactive::Command;
using platform::reactive::Signal;

namespace {
constexpr double headerTextWidth = 276;
constexpr double headerTextMaximumHeight = 400;
constexpr double headerMargin = 15;
constexpr double firstSectionRowHeight = 60;
constexpr double rowHeight = 54;
// Three choice rows and the "Done" row, with the card's margins.
constexpr double rowsHeight = 240 + 24;
constexpr double savingAlpha = 0.5;
constexpr double dimSeconds = 0.2;

}  // namespace

SBCollabOptionsSettingsView::SBCollabOptionsSettingsView()
    : tableHeaderView_(std::make_shared<View>()),
      titleHeaderLabel_(std::make_shared<Label>()),
      collabSettingsView_(std::make_shared<TableView>()),
      collabActivityIndicatorView_(std::make_shared<ActivityIndicatorView>()) {
  layer().setCornerRadius(4);
  setClipsToBounds(true);
  setBackgroundColor(Qt::white);
  tableHeaderView_->setBackgroundColor(sbFeedDarkBackgroundColor());
  titleHeaderLabel_->setBackgroundColor(Qt::transparent);
  titleHeaderLabel_->setTextColor(Qt::white);
  titleHeaderLabel_->setNumberOfLines(0);
  titleHeaderLabel_->setAttributedText(getHeaderString());
  // The extra 30 is the 15-point margin above and below the text: a text 60 high makes a header of
  // 90.
  tableHeaderView_->setFrame({0, 0, width, headerTextHeight() + 30});
  tableHeaderView_->addSubview(titleHeaderLabel_);
  collabSettingsView_->setTableHeaderView(tableHeaderView_);
  // The card's intrinsic height is meant to hold the header and the rows at once, so there is
  // nothing to scroll to.
  collabSettingsView_->setScrollEnabled(false);
  collabSettingsView_->registerCellClass<SBUserSettingsTableViewCell>();
  collabSettingsView_->registerCellClass<SBCollabSettingsButtonOptionCell>();
  collabSettingsView_->setDataSource(this);
  collabSettingsView_->setDelegate(this);
  collabActivityIndicatorView_->setHidesWhenStopped(true);
  collabActivityIndicatorView_->setColor(sbFeedDarkTextColor());
  addSubview(collabSettingsView_);
  addSubview(collabActivityIndicatorView_);
  setAccessibilityViewIsModal(true);
}

AttributedString SBCollabOptionsSettingsView::getHeaderString() {
  AttributedString header(sbCollabText("Want other people to collaborate on your posts here?"),
                          boldSBFeedFontWithSize(14), Qt::white);
  header.append(
      QStringLiteral("\n") + sbCollabText("Select Always to allow anyone to collaborate with your public posts"),
      mediumSBFeedFontWithSize(12), Qt::white);
  return header;
}

// Measures at a fixed width instead of the label's, so the result is the same before the first
// layout. Rounding up keeps a fractional height from cutting the last line: 50.3 becomes 51.
double SBCollabOptionsSettingsView::headerTextHeight() {
  return std::ceil(getHeaderString().boundingRect({headerTextWidth, headerTextMaximumHeight}).height());
}

// A header text 60 high gives a card of 60 + 264 = 324.
QSizeF SBCollabOptionsSettingsView::intrinsicContentSize() const { return {width, headerTextHeight() + rowsHeight}; }

void SBCollabOptionsSettingsView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF bounds = this->bounds();
  collabSettingsView_->setFrame(bounds);
  // The header spans the card from the first layout on, before the table lays itself out.
  tableHeaderView_->setFrame({0, 0, bounds.width(), tableHeaderView_->frame().height()});
  titleHeaderLabel_->setFrame({headerMargin, headerMargin, bounds.width() - 2 * headerMargin, headerTextHeight()});
  collabActivityIndicatorView_->setCenter(bounds.center());
}

// Sets the view model and a fresh command before reloading, as the table's callbacks read the
// former and a tap uses the latter. A null view model leaves the table without sections.
void SBCollabOptionsSettingsView::setCollabViewModel(std::shared_ptr<SBUserCollaborationSettingsViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  // Running the command with a choice's signal runs that signal; one choice at a time.
  selectionCommand_.emplace([](const QVariant& input) { return input.value<Signal>(); });
  executing_ = selectionCommand_->executing()
                   .deliverOn(SBModelSchedulers::main())
                   .subscribeNext([this](const QVariant& executing) { showSaving(executing.toBool()); });
  collabSettingsView_->reloadData();
  setNeedsLayout();
  // Lays out at once rather than in the next pass, so the card has its final frames when this
  // returns.
  layoutIfNeeded();
}

// Follows the command's executing state. Touches are blocked immediately and just the dimming is
// animated, so a second choice can't be tapped during the fade.
void SBCollabOptionsSettingsView::showSaving(bool saving) {
  collabSettingsView_->setUserInteractionEnabled(!saving);
  if (saving) {
    collabActivityIndicatorView_->startAnimating();
  } else {
    collabActivityIndicatorView_->stopAnimating();
  }
  const std::weak_ptr<View> weak = weak_from_this();
  View::animate(dimSeconds, [weak, saving] {
    if (const auto self = std::static_pointer_cast<SBCollabOptionsSettingsView>(weak.lock())) {
      self->collabSettingsView_->setAlpha(saving ? savingAlpha : 1);
    }
  });
}

int SBCollabOptionsSettingsView::choiceSections() const {
  return viewModel_ ? int(viewModel_->selectionOptions().size()) : 0;
}

// The section after the choices holds "Done": with one group of options there are two sections, 0
// for the choices and 1 for "Done". Without a view model there are none, which keeps the table
// from asking for rows that would need it.
int SBCollabOptionsSettingsView::numberOfSections(TableView&) { return viewModel_ ? choiceSections() + 1 : 0; }

int SBCollabOptionsSettingsView::numberOfRows(TableView&, int section) {
  // The "Done" section has to be caught first, because its index is one past the end of
  // selectionOptions().
  if (section == choiceSections()) return 1;
  return int(viewModel_->selectionOptions().at(size_t(section)).size());
}

std::shared_ptr<TableViewCell> SBCollabOptionsSettingsView::cellForRow(TableView& tableView,
                                                                       const IndexPath& indexPath) {
  if (indexPath.section == choiceSections()) {
    auto cell = std::static_pointer_cast<SBCollabSettingsButtonOptionCell>(
        tableView.dequeueReusableCell(SBCollabSettingsButtonOptionCell::cellReuseIdentifier));
    SBControlButton& done = cell->optionButton();
    done.setTitle(sbCollabText("Done"));
    done.setAccessibilityLabel(sbCollabText("Done"));
    // A reused row carries one action, whichever panel it served before.
    done.removeAllActions();
    done.addAction(TouchUpInside, [this](Control&) { didSelectDoneButton(); });
    return cell;
  }
  auto cell = std::static_pointer_cast<SBUserSettingsTableViewCell>(
      tableView.dequeueReusableCell(SBUserSettingsTableViewCell::cellReuseIdentifier));
  cell->setViewModel(viewModel_->selectionOptions().at(size_t(indexPath.section)).at(size_t(indexPath.row)));
  // Zero lines means no limit, so a long description wraps instead of being cut off.
  cell->detailTextLabel().setNumberOfLines(0);
  return cell;
}

void SBCollabOptionsSettingsView::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // The "Done" row does its work through its own button, so a tap elsewhere on that row is
  // ignored. The second test covers a tap before a view model has been set.
  if (indexPath.section >= choiceSections() || !selectionCommand_) return;
  const auto& option = viewModel_->selectionOptions().at(size_t(indexPath.section)).at(size_t(indexPath.row));
  // An option without a signal has nothing to run, and the tap then does no more than clear the
  // highlight.
  if (const auto choice = option->selectSignal()) selectionCommand_->execute(QVariant::fromValue(*choice));
}

// Rows of the first group are 60 high and the others 54. When there are no groups, section 0 is
// the "Done" row, so the second test gives it 54.
double SBCollabOptionsSettingsView::heightForRow(TableView&, const IndexPath& indexPath) {
  return indexPath.section == 0 && choiceSections() > 0 ? firstSectionRowHeight : rowHeight;
}

// The panel doesn't close itself; what follows is up to the delegate, and without one the tap has
// no effect.
void SBCollabOptionsSettingsView::didSelectDoneButton() {
  if (doneDelegate_) doneDelegate_->sbCollabOptionsSettingsViewDidPressDone(*this);
}

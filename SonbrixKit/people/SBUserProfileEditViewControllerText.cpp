// The bio row, the instrument strip and the keyboard of the profile editing screen.
#include "SonbrixKit/account/SBKeyboardInset.h"
#include "SonbrixKit/people/SBProfileEditRules.h"
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionTypeCell.h"
#include "SonbrixKit/people/SBUserProfileEditView.h"
#include "SonbrixKit/people/SBUserProfileEditViewController.h"

#include <cmath>

using namespace platform::ui;

void SBUserProfileEditViewController::fitBioRow() {
  TableView& table = editView_->editUserTableView();
  if (std::ceil(bioRowHeight(table.bounds().width())) == std::ceil(bioHeight_)) return;
  table.beginUpdates();
  table.endUpdates();
}

double SBUserProfileEditViewController::bioRowHeight(double tableWidth) const {
  return SBProfileEditRules::bioRowHeight(fields_.values().bio, tableWidth);
}

int SBUserProfileEditViewController::numberOfItems(CollectionView& strip, int) {
  return strip.tag() == Instruments ? SBProfileEditFields::instrumentCount() : 20;
}

std::shared_ptr<CollectionViewCell> SBUserProfileEditViewController::cellForItem(CollectionView& strip,
                                                                                 const IndexPath& item) {
  auto cell = strip.dequeueReusableCell(SBUserEditProfileCatInfoOptionTypeCell::cellReuseIdentifier);
  fields_.showTile(*cell, item.row);
  return cell;
}

void SBUserProfileEditViewController::didSelectItem(CollectionView& strip, const IndexPath& item) {
  fields_.toggleInstrument(strip, item);
}

std::optional<QMarginsF> SBUserProfileEditViewController::insetForSection(CollectionView&, int) {
  return QMarginsF(-8, 0, 0, 0);
}

void SBUserProfileEditViewController::keyboardWillShow(const Notification& notification) {
  SBUserProfileBaseViewController::keyboardWillShow(notification);
  hideDatePicker();
}

// The keyboard covers the table's bottom; the row being edited moves to the top.
void SBUserProfileEditViewController::keyboardDidShow(const Notification& notification) {
  SBUserProfileBaseViewController::keyboardDidShow(notification);
  TableView& table = editView_->editUserTableView();
  SBKeyboardInset::keyboardDidShow(notification, view(), table);
  if (const int section = fields_.editedSection())
    table.scrollToRow({section, 0}, TableView::ScrollPosition::Top, true);
}

void SBUserProfileEditViewController::keyboardWillHide(const Notification& notification) {
  SBUserProfileBaseViewController::keyboardWillHide(notification);
  SBKeyboardInset::keyboardWillHide(editView_->editUserTableView());
}

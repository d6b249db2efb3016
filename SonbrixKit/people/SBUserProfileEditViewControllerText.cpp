// The text rules, the instrument strip and the keyboard of the profile editing screen.
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/people/SBProfileEditRules.h"
#include "SonbrixKit/people/SBProfileInstruments.h"
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionTypeCell.h"
#include "SonbrixKit/people/SBUserProfileEditView.h"
#include "SonbrixKit/people/SBUserProfileEditViewController.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/Keyboard.h"

#include <cmath>

using namespace platform::ui;

namespace {
// The number of tiles the instrument strip asks for. Each index is looked up in
// SBProfileInstruments::names(), where an index without a name gives an empty string that
// didSelectItem ignores.
constexpr int instrumentCount = 14;

// Works on a copy because QString::replace changes its string in place, and the edit may still be
// refused. With "abc", position 1, length 1 and "xy" the result is "axyc"; length 0 inserts, and
// an empty replacement deletes.
QString changedText(const QString& current, int position, int length, const QString& replacement) {
  return QString(current).replace(position, length, replacement);
}
}  // namespace

// The field is known by its placeholder, so whoever creates it must take the placeholder from the
// same sbAccountText key. Any field that is neither this one nor the user name is handled as
// Instagram.
bool SBUserProfileEditViewController::isYouTubeField(const TextField& field) const {
  return field.tag() != UserName && field.placeholder() == sbAccountText("YouTube");
}

// Runs before the field shows the edit. A refused edit returns before anything is stored, so the
// stored string and the field stay in step; an accepted one is stored before the done button is
// checked.
bool SBUserProfileEditViewController::textFieldShouldChangeCharacters(TextField& field, int position, int length,
                                                                      const QString& replacement) {
  const QString changed = changedText(field.text(), position, length, replacement);
  if (field.tag() == UserName) {
    if (!SBProfileEditRules::acceptsUserName(replacement, changed)) return false;
    userNameString_ = changed;
  } else if (isYouTubeField(field)) {
    if (!SBProfileEditRules::acceptsYouTube(replacement, changed)) return false;
    userYouTubeString_ = changed;
  } else {
    // Only the typed or pasted piece is tested here, while the other two rules also get the
    // resulting text.
    if (!SBProfileEditRules::acceptsInstagram(replacement)) return false;
    userInstagramString_ = changed;
  }
  checkShouldShowDoneButton();
  return true;
}

bool SBUserProfileEditViewController::textFieldShouldReturn(TextField& field) {
  field.resignFirstResponder();
  return true;
}

// A YouTube field left as the bare prefix, or holding a redirect, is emptied.
bool SBUserProfileEditViewController::textFieldShouldEndEditing(TextField& field) {
  // The prefix may come from textFieldDidBeginEditing, so a field that was only visited becomes
  // empty again. The stored string and the field are cleared together.
  if (isYouTubeField(field) && (userYouTubeString_ == SBProfileEditRules::youTubePrefix() ||
                                userYouTubeString_.contains(SBProfileEditRules::redirectMark))) {
    userYouTubeString_.clear();
    field.setText({});
    checkShouldShowDoneButton();
  }
  return true;
}

void SBUserProfileEditViewController::textFieldDidBeginEditing(TextField& field) {
  currentTextField_ = &field;
  if (!isYouTubeField(field)) return;
  if (userYouTubeString_.isEmpty()) {
    userYouTubeString_ = SBProfileEditRules::youTubePrefix();
    field.setText(userYouTubeString_);
  }
  // The caret moves on a later turn of the main queue, after this callback has returned, and the
  // weak pointer lets the field go away before that. A text of 20 characters gives the range {20,
  // 0}, a caret behind the last one.
  const std::weak_ptr<View> weakField = field.weak_from_this();
  platform::foundation::DispatchQueue::main().async([weakField] {
    if (const auto shown = std::static_pointer_cast<TextField>(weakField.lock())) {
      shown->setSelectedRange({int(shown->text().size()), 0});
    }
  });
}

void SBUserProfileEditViewController::textFieldDidEndEditing(TextField& field) {
  // The check keeps a newer field's pointer if that field began editing before this one reported
  // its end.
  if (currentTextField_ == &field) currentTextField_ = nullptr;
}

void SBUserProfileEditViewController::textViewDidBeginEditing(TextView& textView) {
  currentTextView_ = &textView;
  // While the stored bio is empty the view holds the grey hint, which must be gone before typing
  // starts or it would become part of the bio.
  if (!userBioString_.isEmpty()) return;
  textView.setTextColor(sbFeedDarkTextColor());
  textView.setText({});
}

void SBUserProfileEditViewController::textViewDidEndEditing(TextView& textView) {
  if (currentTextView_ == &textView) currentTextView_ = nullptr;
  // Emptiness is judged by the stored bio and not by the view's text, so the hint never counts as
  // content.
  if (!userBioString_.isEmpty()) return;
  textView.setTextColor(Qt::gray);
  textView.setText(sbAccountText("Enter Bio"));
}

// Return ends the bio instead of starting a line.
bool SBUserProfileEditViewController::textViewShouldChangeText(TextView& textView, int position, int length,
                                                               const QString& replacement) {
  // Only a replacement that is exactly one line break counts as Return; a pasted text with a break
  // inside goes on to acceptsBio. The keyboard is dismissed after this callback has returned.
  if (replacement == QStringLiteral("\n")) {
    const std::weak_ptr<View> weakView = textView.weak_from_this();
    platform::foundation::DispatchQueue::main().async([weakView] {
      if (const auto shown = std::static_pointer_cast<TextView>(weakView.lock())) shown->resignFirstResponder();
    });
    return false;
  }
  const QString changed = changedText(textView.text(), position, length, replacement);
  if (!SBProfileEditRules::acceptsBio(changed)) return false;
  userBioString_ = changed;
  checkShouldShowDoneButton();
  return true;
}

void SBUserProfileEditViewController::textViewDidChange(TextView&) {
  TableView& table = editView_->editUserTableView();
  // Heights are compared in whole points: 60.2 and 60.9 both round up to 61 and change nothing,
  // while 61.1 gives 62. The empty update pair then lets the table take the new row height without
  // reloading the row that is being typed in.
  if (std::ceil(bioRowHeight(table.bounds().width())) == std::ceil(bioHeight_)) return;
  table.beginUpdates();
  table.endUpdates();
}

double SBUserProfileEditViewController::bioRowHeight(double tableWidth) const {
  return SBProfileEditRules::bioRowHeight(userBioString_, tableWidth);
}

int SBUserProfileEditViewController::numberOfItems(CollectionView& strip, int) {
  return strip.tag() == Instruments ? instrumentCount : 20;
}

std::shared_ptr<CollectionViewCell> SBUserProfileEditViewController::cellForItem(CollectionView& strip,
                                                                                 const IndexPath& item) {
  auto cell = strip.dequeueReusableCell(SBUserEditProfileCatInfoOptionTypeCell::cellReuseIdentifier);
  styleInstrumentTile(*cell, item.row);
  return cell;
}

void SBUserProfileEditViewController::styleInstrumentTile(CollectionViewCell& cell, int index) const {
  // The cast relies on the strip's cells being dequeued under this cell type's identifier, as
  // cellForItem does.
  static_cast<SBUserEditProfileCatInfoOptionTypeCell&>(cell).showInstrument(
      index, selectedCatDictionary_.contains(SBProfileInstruments::names().value(index)), sbFeedDarkTextColor());
}

// The last selected instrument stays selected.
void SBUserProfileEditViewController::didSelectItem(CollectionView& strip, const IndexPath& item) {
  // The selected look comes from selectedCatDictionary_, not from the strip. Deselecting at once
  // lets a second tap on the same tile arrive here again and switch it off.
  strip.deselectItem(item, false);
  const QString name = SBProfileInstruments::names().value(item.row);
  if (name.isEmpty()) return;
  if (selectedCatDictionary_.contains(name)) {
    if (selectedCatDictionary_.size() == 1) return;
    selectedCatDictionary_.remove(name);
  } else {
    selectedCatDictionary_.insert(name, item.row);
  }
  // A tile that is scrolled out of view has no cell; cellForItem styles it from the dictionary
  // when it comes back.
  if (CollectionViewCell* cell = strip.cellForItem(item)) styleInstrumentTile(*cell, item.row);
  checkShouldShowDoneButton();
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
  // The notification gives the keyboard's frame in window coordinates, so it is mapped into this
  // view before it is compared with the table's frame.
  const QRectF keyboard = view().transformTo(nullptr).inverted().mapRect(
      notification.userInfo.value(platform::ui::Keyboard::frameEndUserInfoKey).toRectF());
  QMarginsF insets = table.contentInset();
  // A keyboard from y 500 to 800 over a table ending at 700 overlaps by 200 and gives an inset of
  // 250. Without overlap the inset is 50.
  insets.setBottom(keyboard.intersected(table.frame()).height() + 50);
  table.setContentInset(insets);
  // Tags double as table positions here, so they must follow the order of the rows. A text view
  // being edited goes before a text field, and a field with tag 0 causes no scrolling.
  if (currentTextView_) {
    table.scrollToRow({int(currentTextView_->tag()), 0}, TableView::ScrollPosition::Top, true);
  } else if (currentTextField_ && currentTextField_->tag() != 0) {
    table.scrollToRow({int(currentTextField_->tag()), 0}, TableView::ScrollPosition::Top, true);
  }
}

void SBUserProfileEditViewController::keyboardWillHide(const Notification& notification) {
  SBUserProfileBaseViewController::keyboardWillHide(notification);
  TableView& table = editView_->editUserTableView();
  // Only the bottom inset is reset; the other three keep their values.
  QMarginsF insets = table.contentInset();
  insets.setBottom(0);
  table.setContentInset(insets);
}

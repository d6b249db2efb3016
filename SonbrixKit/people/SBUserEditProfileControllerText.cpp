// The text rules, the instrument strip, the keyboard and the save of the earlier profile editor.
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBProfileEditRules.h"
#include "SonbrixKit/people/SBProfileInstruments.h"
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionTypeCell.h"
#include "SonbrixKit/people/SBUserEditProfileController.h"
#include "SonbrixKit/people/SBUserEditProfileView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/InteractionBlock.h"
#include "platform/ui/controllers/Keyboard.h"

#include <cmath>

using namespace platform::ui;

bool SBUserEditProfileController::isYouTubeField(const TextField& field) const {
  return field.tag() == LinkedServices && field.placeholder() == sbAccountText("YouTube");
}

QString& SBUserEditProfileController::valueOf(const TextField& field) {
  if (field.tag() == UserName) return userNameString_;
  return isYouTubeField(field) ? userYouTubeString_ : userInstagramString_;
}

bool SBUserEditProfileController::textFieldShouldChangeCharacters(TextField& field, int position, int length,
                                                                  const QString& replacement) {
  const QString changed = QString(field.text()).replace(position, length, replacement);
  const bool accepted = field.tag() == UserName ? SBProfileEditRules::acceptsUserName(replacement, changed)
                        : isYouTubeField(field) ? SBProfileEditRules::acceptsYouTube(replacement, changed)
                                                : SBProfileEditRules::acceptsInstagram(replacement);
  if (accepted) valueOf(field) = changed;
  return accepted;
}

bool SBUserEditProfileController::textFieldShouldReturn(TextField& field) {
  field.resignFirstResponder();
  return true;
}

// The bare YouTube prefix, or a redirect, is no handle: the field is emptied.
bool SBUserEditProfileController::textFieldShouldEndEditing(TextField& field) {
  const bool noHandle = userYouTubeString_ == SBProfileEditRules::youTubePrefix() ||
                        userYouTubeString_.contains(SBProfileEditRules::redirectMark);
  if (isYouTubeField(field) && noHandle) {
    userYouTubeString_.clear();
    field.setText({});
  }
  return true;
}

// A YouTube handle is typed after the prefix, with the caret at its end.
void SBUserEditProfileController::textFieldDidBeginEditing(TextField& field) {
  currentTextField_ = &field;
  if (!isYouTubeField(field)) return;
  if (userYouTubeString_.isEmpty()) userYouTubeString_ = SBProfileEditRules::youTubePrefix();
  field.setText(userYouTubeString_);
  platform::foundation::DispatchQueue::main().async([weakField = field.weak_from_this()] {
    if (const auto shown = std::static_pointer_cast<TextField>(weakField.lock()))
      shown->setSelectedRange({int(shown->text().size()), 0});
  });
}

void SBUserEditProfileController::textFieldDidEndEditing(TextField& field) {
  if (currentTextField_ == &field) currentTextField_ = nullptr;
}

void SBUserEditProfileController::textViewDidBeginEditing(TextView& textView) {
  currentTextView_ = &textView;
  if (!userBioString_.isEmpty()) return;
  textView.setTextColor(Qt::white);
  textView.setText({});
}

void SBUserEditProfileController::textViewDidEndEditing(TextView& textView) {
  if (currentTextView_ == &textView) currentTextView_ = nullptr;
  if (!userBioString_.isEmpty()) return;
  textView.setTextColor(Qt::lightGray);
  textView.setText(sbAccountText("Enter Bio"));
}

// Return ends the bio; it never starts a line.
bool SBUserEditProfileController::textViewShouldChangeText(TextView& textView, int position, int length,
                                                           const QString& replacement) {
  if (replacement == QStringLiteral("\n")) {
    platform::foundation::DispatchQueue::main().async([weakView = textView.weak_from_this()] {
      if (const auto shown = std::static_pointer_cast<TextView>(weakView.lock())) shown->resignFirstResponder();
    });
    return false;
  }
  const QString changed = QString(textView.text()).replace(position, length, replacement);
  if (!SBProfileEditRules::acceptsBio(changed)) return false;
  userBioString_ = changed;
  return true;
}

// The bio row grows with the text, but for the 480-point phone's fixed row.
void SBUserEditProfileController::textViewDidChange(TextView&) {
  TableView& table = editView_->editUserTableView();
  if (std::ceil(bioRowHeight(table.bounds().width())) == std::ceil(bioHeight_)) return;
  table.beginUpdates();
  table.endUpdates();
}

double SBUserEditProfileController::bioRowHeight(double tableWidth) const {
  return SBDevice::isiPhone4() ? 44 : SBProfileEditRules::bioRowHeight(userBioString_, tableWidth);
}

int SBUserEditProfileController::numberOfItems(CollectionView& strip, int) {
  return strip.tag() == Instruments ? int(SBProfileInstruments::names().size()) : 20;
}

std::shared_ptr<CollectionViewCell> SBUserEditProfileController::cellForItem(CollectionView& strip,
                                                                             const IndexPath& item) {
  auto cell = strip.dequeueReusableCell(SBUserEditProfileCatInfoOptionTypeCell::cellReuseIdentifier);
  styleInstrumentTile(*cell, item.row);
  return cell;
}

void SBUserEditProfileController::styleInstrumentTile(CollectionViewCell& cell, int index) const {
  static_cast<SBUserEditProfileCatInfoOptionTypeCell&>(cell).showInstrument(
      index, selectedCatDictionary_.contains(SBProfileInstruments::names().value(index)), Qt::white);
}

// The last selected instrument stays selected.
void SBUserEditProfileController::didSelectItem(CollectionView& strip, const IndexPath& item) {
  strip.deselectItem(item, false);
  const QString name = SBProfileInstruments::names().value(item.row);
  if (name.isEmpty()) return;
  if (!selectedCatDictionary_.contains(name)) {
    selectedCatDictionary_.insert(name, item.row);
  } else if (selectedCatDictionary_.size() > 1) {
    selectedCatDictionary_.remove(name);
  }
  if (CollectionViewCell* cell = strip.cellForItem(item)) styleInstrumentTile(*cell, item.row);
}

std::optional<QMarginsF> SBUserEditProfileController::insetForSection(CollectionView&, int) {
  return QMarginsF(-8, 0, 0, 0);
}

// The keyboard covers the table's bottom; the row being edited moves to the middle.
void SBUserEditProfileController::keyboardDidShow(const Notification& notification) {
  SBBaseViewController::keyboardDidShow(notification);
  TableView& table = editView_->editUserTableView();
  const QRectF keyboard = view().transformTo(nullptr).inverted().mapRect(
      notification.userInfo.value(platform::ui::Keyboard::frameEndUserInfoKey).toRectF());
  table.setContentInset({0, table.contentInset().top(), 0, keyboard.intersected(table.frame()).height() + 50});
  const qint64 editedSection = currentTextView_    ? currentTextView_->tag()
                               : currentTextField_ ? currentTextField_->tag()
                                                   : 0;
  if (editedSection != 0) table.scrollToRow({int(editedSection), 0}, TableView::ScrollPosition::Middle, true);
}

void SBUserEditProfileController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  TableView& table = editView_->editUserTableView();
  table.setContentInset({0, table.contentInset().top(), 0, 0});
}

SBUserSignInButtonCell* SBUserEditProfileController::submitCell() const {
  return static_cast<SBUserSignInButtonCell*>(editView_->editUserTableView().cellForRow({Submit, 0}));
}

void SBUserEditProfileController::didPressSaveButton() {
  endEditing();
  auto block = std::make_shared<InteractionBlock>();
  if (auto* row = submitCell()) row->setWorking(true);
  const auto session = SBSession::sharedInstance();
  const auto user = session->user();
  const auto services = SBProfileEditRules::servicesForSave(
      user ? user->services : QList<std::shared_ptr<QXKService>>(), userYouTubeString_, userInstagramString_);
  const QStringList instruments =
      SBProfileEditRules::instrumentsForSave(selectedCatDictionary_, !SBSettings::sharedInstance().hideMusicOptions());
  session->updateUsernameAndBio(
      userNameString_, userBioString_, services, instruments, std::nullopt,
      [weak = weakSelf(), block](const QVariant&, const std::optional<platform::foundation::Error>& error) {
        block->end();
        const auto self = weak.lock();
        if (!self) return;
        if (auto* row = self->submitCell()) row->setWorking(false);
        if (!error) return self->finishUpdate();
        // The account exists either way: the sign-up goes on once the person has read
        // that the profile was not saved.
        self->showError(error->description(), {}, [weak] {
          if (const auto shown = weak.lock()) shown->finishUpdate();
        });
      });
}

void SBUserEditProfileController::finishUpdate() {
  if (editDelegate_.didFinishUpdate) editDelegate_.didFinishUpdate(*this);
}

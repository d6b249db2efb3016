/*
 * Keeps the edited values in step with the fields that show them. Each show method fills a view,
 * tags it with its section and makes this object its delegate; from then on typing passes the text
 * rules and, if accepted, is stored in values_ before the editor is told. The begin and end
 * callbacks track the field in use and swap in the YouTube prefix and the bio placeholder.
 * values_, not the text on screen, is what counts, since a view may be showing a placeholder.
 */
#include "SonbrixKit/people/SBProfileEditFields.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/people/SBProfileEditRules.h"
#include "SonbrixKit/people/SBProfileInstruments.h"
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionTypeCell.h"
#include "SonbrixKit/people/SBUserEditProfileLinkedServiceCell.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ImageView.h"

using namespace platform::ui;

namespace {
// Works on a copy, leaving the field's text alone: "abcd" with position 1, length 2 and "X" gives
// "aXd".
QString changedText(const QString& current, int position, int length, const QString& replacement) {
  return QString(current).replace(position, length, replacement);
}

// Runs `step` on `view` on the next turn of the main queue, unless the view is gone by then.
template <typename Shown>
void onNextTurn(View& view, std::function<void(Shown&)> step) {
  // The cast is unchecked, so Shown must be the view's real type. The weak pointer keeps a waiting
  // step from prolonging the view's life.
  platform::foundation::DispatchQueue::main().async([weakView = view.weak_from_this(), step = std::move(step)] {
    if (const auto shown = std::static_pointer_cast<Shown>(weakView.lock())) step(*shown);
  });
}
}  // namespace

SBProfileEditFields::SBProfileEditFields(Look look, Hooks hooks) : look_(std::move(look)), hooks_(std::move(hooks)) {}

void SBProfileEditFields::changed() const {
  if (hooks_.changed) hooks_.changed();
}

void SBProfileEditFields::watchEditing(TextField& field) {
  field.setDelegate(this);
  // Rows are filled again and again; without this each fill would add another pair of actions. The
  // actions hold a bare this, so this object must outlive their use.
  field.removeAllActions();
  field.addAction(EditingDidBegin, [this](Control& c) { textFieldDidBeginEditing(static_cast<TextField&>(c)); });
  field.addAction(EditingDidEnd, [this](Control& c) { textFieldDidEndEditing(static_cast<TextField&>(c)); });
}

void SBProfileEditFields::showUserName(TextField& field) {
  field.setTag(userNameSection);
  field.setText(values_.userName);
  field.setPlaceholder(sbAccountText("Enter name"));
  watchEditing(field);
}

void SBProfileEditFields::showBio(TextView& bio) {
  bio.setDelegate(this);
  bio.setTag(bioSection);
  const bool empty = values_.bio.isEmpty();
  // The placeholder is ordinary text in the view, told apart only by its colour. Code that needs
  // to know whether there is a bio must ask values_.bio.
  bio.setText(empty ? sbAccountText("Enter Bio") : values_.bio);
  bio.setTextColor(empty ? look_.bioPlaceholder : look_.bioText);
  bio.removeAllActions();
  bio.addAction(EditingDidBegin, [this](Control& c) { textViewDidBeginEditing(static_cast<TextView&>(c)); });
  bio.addAction(EditingDidEnd, [this](Control& c) { textViewDidEndEditing(static_cast<TextView&>(c)); });
}

void SBProfileEditFields::showHandle(SBUserEditProfileLinkedServiceCell& cell, int row) {
  const bool youTube = row == 0;
  TextField& field = cell.serviceTextField();
  // Both handle fields carry the same tag, so the placeholder set below is what separates them in
  // isYouTubeField. Changing either placeholder changes which rules apply.
  field.setTag(linkedServicesSection);
  cell.serviceImageView().setImage(
      sbImageNamed(youTube ? QStringLiteral("FeedShareYouTube") : QStringLiteral("FeedShareInstagram"),
                   QStringLiteral("png"))
          .bitmap());
  field.setAccessibilityLabel(sbAccountText(youTube ? "YouTube" : "Instagram"));
  field.setAccessibilityHint(sbAccountText(youTube ? "Enter your YouTube username to promote your account"
                                                   : "Enter your Instagram username to promote your account"));
  field.setText(youTube ? values_.youTube : values_.instagram);
  field.setPlaceholder(youTube ? sbAccountText("YouTube")
                               : QStringLiteral("%1 %2").arg(sbAccountText("Instagram"), sbAccountText("Username")));
  watchEditing(field);
}

int SBProfileEditFields::instrumentCount() { return int(SBProfileInstruments::names().size()); }

void SBProfileEditFields::showTile(CollectionViewCell& tile, int index) const {
  static_cast<SBUserEditProfileCatInfoOptionTypeCell&>(tile).showInstrument(
      index, values_.instruments.contains(SBProfileInstruments::names().value(index)), look_.tile);
}

void SBProfileEditFields::toggleInstrument(CollectionView& strip, const IndexPath& item) {
  // The selection lives in values_.instruments, so the strip's own is dropped at once and the tile
  // is drawn from the map.
  strip.deselectItem(item, false);
  const QString name = SBProfileInstruments::names().value(item.row);
  if (name.isEmpty()) return;
  if (values_.instruments.contains(name)) {
    // The last instrument cannot be switched off: with two selected a tap on one leaves one, and a
    // tap on that one returns here without reporting a change.
    if (values_.instruments.size() == 1) return;
    values_.instruments.remove(name);
  } else {
    values_.instruments.insert(name, item.row);
  }
  // A tile that is scrolled away has no cell and needs no redraw; showTile reads the map when it
  // is filled again.
  if (CollectionViewCell* tile = strip.cellForItem(item)) showTile(*tile, item.row);
  changed();
}

int SBProfileEditFields::editedSection() const {
  // Tags start at 1, which leaves 0 free to mean that nothing is being edited.
  if (currentTextView_) return int(currentTextView_->tag());
  return currentTextField_ ? int(currentTextField_->tag()) : 0;
}

void SBProfileEditFields::endEditing() {
  if (currentTextView_) currentTextView_->resignFirstResponder();
  if (currentTextField_) currentTextField_->resignFirstResponder();
}

// The placeholder tells the handles apart: the YouTube field's is "YouTube".
bool SBProfileEditFields::isYouTubeField(const TextField& field) const {
  return field.tag() != userNameSection && field.placeholder() == sbAccountText("YouTube");
}

bool SBProfileEditFields::textFieldShouldChangeCharacters(TextField& field, int position, int length,
                                                          const QString& replacement) {
  // The field still holds its old text here, so the result is worked out first. A refused edit
  // returns before anything is stored, which keeps the value equal to the text on screen.
  const QString changedValue = changedText(field.text(), position, length, replacement);
  if (field.tag() == userNameSection) {
    if (!SBProfileEditRules::acceptsUserName(replacement, changedValue)) return false;
    values_.userName = changedValue;
  } else if (isYouTubeField(field)) {
    if (!SBProfileEditRules::acceptsYouTube(replacement, changedValue)) return false;
    values_.youTube = changedValue;
  } else {
    if (!SBProfileEditRules::acceptsInstagram(replacement)) return false;
    values_.instagram = changedValue;
  }
  changed();
  return true;
}

bool SBProfileEditFields::textFieldShouldReturn(TextField& field) {
  field.resignFirstResponder();
  return true;
}

// The bare YouTube prefix, or a redirect, is no handle: the field is emptied.
bool SBProfileEditFields::textFieldShouldEndEditing(TextField& field) {
  // Undoes the prefix that textFieldDidBeginEditing put in, so entering and leaving the field
  // without typing ends with no handle rather than a bare address.
  if (isYouTubeField(field) && (values_.youTube == SBProfileEditRules::youTubePrefix() ||
                                values_.youTube.contains(SBProfileEditRules::redirectMark))) {
    values_.youTube.clear();
    field.setText({});
    changed();
  }
  return true;
}

// A YouTube handle is typed after the prefix, with the caret at its end.
void SBProfileEditFields::textFieldDidBeginEditing(TextField& field) {
  currentTextField_ = &field;
  if (!isYouTubeField(field)) return;
  if (values_.youTube.isEmpty()) {
    // The prefix goes into the value as well as the field: the comparison at the end of editing
    // looks at the value. No change is reported, as the person has typed nothing.
    values_.youTube = SBProfileEditRules::youTubePrefix();
    field.setText(values_.youTube);
  }
  onNextTurn<TextField>(field, [](TextField& shown) { shown.setSelectedRange({int(shown.text().size()), 0}); });
}

void SBProfileEditFields::textFieldDidEndEditing(TextField& field) {
  // Another field may have begun editing before this one ends; the test keeps the newer field from
  // being forgotten.
  if (currentTextField_ == &field) currentTextField_ = nullptr;
}

void SBProfileEditFields::textViewDidBeginEditing(TextView& bio) {
  currentTextView_ = &bio;
  // With no bio the view is showing the placeholder, which must go before typing starts, because
  // textViewShouldChangeText builds the new bio from the view's text.
  if (!values_.bio.isEmpty()) return;
  bio.setTextColor(look_.bioText);
  bio.setText({});
}

void SBProfileEditFields::textViewDidEndEditing(TextView& bio) {
  if (currentTextView_ == &bio) currentTextView_ = nullptr;
  if (!values_.bio.isEmpty()) return;
  bio.setTextColor(look_.bioPlaceholder);
  bio.setText(sbAccountText("Enter Bio"));
}

// Return ends the bio; it never starts a line.
bool SBProfileEditFields::textViewShouldChangeText(TextView& bio, int position, int length,
                                                   const QString& replacement) {
  if (replacement == QStringLiteral("\n")) {
    // Refusing the line feed keeps it out of both view and value. Editing ends a turn later, once
    // this callback has returned.
    onNextTurn<TextView>(bio, [](TextView& shown) { shown.resignFirstResponder(); });
    return false;
  }
  const QString changedValue = changedText(bio.text(), position, length, replacement);
  if (!SBProfileEditRules::acceptsBio(changedValue)) return false;
  values_.bio = changedValue;
  changed();
  return true;
}

void SBProfileEditFields::textViewDidChange(TextView&) {
  // Told apart from changed(), which runs before the view has taken the new text and so is too
  // early for measuring the row.
  if (hooks_.bioShown) hooks_.bioShown();
}

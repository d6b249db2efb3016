#pragma once

#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"

#include <QColor>
#include <QMap>
#include <QString>

#include <functional>

class SBUserEditProfileLinkedServiceCell;
namespace platform::ui {
class CollectionView;
class CollectionViewCell;
struct IndexPath;
}  // namespace platform::ui

// What a profile editor's name, bio and handle fields and its instrument strip hold,
// and how a person's typing and taps change it: the text rules, the YouTube address
// prefix a handle is typed after, the bio's placeholder and the instrument selection,
// of which the last instrument stays selected. Both profile editors keep one as the
// delegate of those fields and remember through it the field being edited, from the
// start to the end of its editing. Main thread.
class SBProfileEditFields : public platform::ui::TextFieldDelegate, public platform::ui::TextViewDelegate {
 public:
  // The sections of the editors' tables that hold the fields; a field's tag is its section.
  enum Section : int { userNameSection = 1, bioSection, instrumentsSection, linkedServicesSection };

  struct Values {
    QString userName;
    QString bio;
    QString youTube;  // with the YouTube address prefix while it is edited
    QString instagram;
    QMap<QString, int> instruments;  // name -> index in the instrument table
    bool operator==(const Values&) const = default;
  };
  // The editor's colours: the bio's own text, its "Enter Bio" placeholder, and the instrument tiles.
  struct Look {
    QColor bioText;
    QColor bioPlaceholder;
    QColor tile;
  };
  // What the editor is told: a value changed; the bio view shows its new text, so
  // that the bio row can take its new height.
  struct Hooks {
    std::function<void()> changed;
    std::function<void()> bioShown;
  };

  SBProfileEditFields(Look look, Hooks hooks);

  Values& values() { return values_; }
  const Values& values() const { return values_; }

  // Fill a row's field with its value and make these rules its own.
  void showUserName(platform::ui::TextField& field);
  void showBio(platform::ui::TextView& bio);
  // Row 0 of the linked services is the YouTube handle, row 1 the Instagram one.
  void showHandle(SBUserEditProfileLinkedServiceCell& cell, int row);

  // The instrument strip: its tile count, a tile's look, and a tap on a tile.
  static int instrumentCount();
  void showTile(platform::ui::CollectionViewCell& tile, int index) const;
  void toggleInstrument(platform::ui::CollectionView& strip, const platform::ui::IndexPath& item);

  // The section of the field being edited, the bio before any other; 0 when none is.
  int editedSection() const;
  void endEditing();

  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int position, int length,
                                       const QString& replacement) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool textFieldShouldEndEditing(platform::ui::TextField& field) override;
  bool textViewShouldChangeText(platform::ui::TextView& bio, int position, int length,
                                const QString& replacement) override;
  void textViewDidChange(platform::ui::TextView& bio) override;

 private:
  bool isYouTubeField(const platform::ui::TextField& field) const;
  void watchEditing(platform::ui::TextField& field);
  void textFieldDidBeginEditing(platform::ui::TextField& field);
  void textFieldDidEndEditing(platform::ui::TextField& field);
  void textViewDidBeginEditing(platform::ui::TextView& bio);
  void textViewDidEndEditing(platform::ui::TextView& bio);
  void changed() const;

  Look look_;
  Hooks hooks_;
  Values values_;
  platform::ui::TextField* currentTextField_ = nullptr;
  platform::ui::TextView* currentTextView_ = nullptr;
};

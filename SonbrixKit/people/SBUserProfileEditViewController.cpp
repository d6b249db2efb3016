/*
 * Feeds the table of the profile editing screen and keeps the edited values apart from the
 * originals they are compared with. The constructor copies name, bio and birthday from the
 * session's user, and setInCreateProfileMode then fills in handles and instruments, so it has to
 * run before the table first asks for rows. isInSelectPhotoMode_ decides which rows exist, and it
 * must change together with the table's rows. Edits reach fields_, whose callback rechecks the bar
 * button; a picked birthday comes back through the picker's close callback.
 */
#include "SonbrixKit/people/SBUserProfileEditViewController.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBUserSignInTextFieldCell.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBProfileEditRules.h"
#include "SonbrixKit/people/SBProfileInstruments.h"
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionCell.h"
#include "SonbrixKit/people/SBUserEditProfileLinkedServiceCell.h"
#include "SonbrixKit/people/SBUserProfileEditPhotoCell.h"
#include "SonbrixKit/people/SBUserProfileEditView.h"
#include "SonbrixKit/people/SBUserProfileHeaderCell.h"
#include "SonbrixKit/people/SBUserProfileTextViewCell.h"
#include "SonbrixKit/people/SBUserProfileUpdateBirthdayCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/lists/CollectionView.h"

#include <algorithm>

using namespace platform::ui;

namespace {

// Null both without a session and with a session that has no user, so callers need only one check.
std::shared_ptr<QXKUser> sessionUser() {
  const auto session = SBSession::sharedInstance();
  return session ? session->user() : nullptr;
}

// Read afresh on each call; while it is true, the instrument row is left out and no instrument is
// preselected.
bool hideMusicOptions() { return SBSettings::sharedInstance().hideMusicOptions(); }

const QString subtitleCellId = QStringLiteral("SBUserProfileUpdateBirthdaySubtitleCellID");
}  // namespace

// A shared owner is required, because weakSelf goes through shared_from_this, which throws when no
// shared_ptr holds the object.
std::shared_ptr<SBUserProfileEditViewController> SBUserProfileEditViewController::create() {
  return std::make_shared<SBUserProfileEditViewController>();
}

// Without a user the originals stay empty and the birthday invalid. The field callbacks capture a
// plain this, since shared_from_this cannot work until construction is over.
SBUserProfileEditViewController::SBUserProfileEditViewController()
    : fields_({.bioText = sbFeedDarkTextColor(), .bioPlaceholder = Qt::gray, .tile = sbFeedDarkTextColor()},
              {.changed = [this] { checkShouldShowDoneButton(); }, .bioShown = [this] { fitBioRow(); }}) {
  setTitle(sbAccountText("Edit Profile"));
  if (const auto user = sessionUser()) {
    originals_.userName = user->username;
    originals_.bio = user->bio;
    // Both dates start equal, so profileChanged reports the birthday only after a different one is
    // picked.
    birthdayDate_ = birthdayOriginalDate_ = user->userDOB();
  }
  fields_.values() = originals_;
}

SBUserProfileEditViewController::~SBUserProfileEditViewController() = default;

std::weak_ptr<SBUserProfileEditViewController> SBUserProfileEditViewController::weakSelf() {
  return std::static_pointer_cast<SBUserProfileEditViewController>(shared_from_this());
}

// Replaces handles and instruments but leaves the name and bio from the constructor alone. Create
// mode starts on the photo step by setting the flag directly, which works because the table is not
// built until loadView; later switches have to go through handleTableReloadPhotoMode.
void SBUserProfileEditViewController::setInCreateProfileMode(bool createProfileMode) {
  createProfileMode_ = createProfileMode;
  SBProfileEditFields::Values& values = fields_.values();
  values.youTube = values.instagram = QString();
  values.instruments.clear();
  if (createProfileMode) {
    isInSelectPhotoMode_ = true;
    didChoosePhoto_ = false;
    if (!hideMusicOptions()) values.instruments.insert(SBProfileInstruments::names().first(), 0);
  } else {
    didChoosePhoto_ = true;
    if (const auto user = sessionUser()) {
      const auto handles = SBProfileEditRules::handlesOf(user->services);
      values.youTube = handles.youTube;
      values.instagram = handles.instagram;
      values.instruments = SBProfileEditRules::selectionOf(user->instruments);
    }
  }
  // Taken after the preselection, so the instrument chosen above does not count as a change made
  // by the user.
  originals_.youTube = values.youTube;
  originals_.instagram = values.instagram;
  originals_.instruments = values.instruments;
}

// editView_ is null until this runs, so methods that reach into the table or the picker need a
// loaded view.
void SBUserProfileEditViewController::loadView() {
  editView_ = std::make_shared<SBUserProfileEditView>();
  setView(editView_);
}

void SBUserProfileEditViewController::viewDidLoad() {
  SBUserProfileBaseViewController::viewDidLoad();
  TableView& table = editView_->editUserTableView();
  table.registerCellClass<SBUserProfileEditPhotoCell>();
  table.registerCellClass<SBUserProfileHeaderCell>();
  table.registerCellClass<SBUserProfileTextViewCell>();
  table.registerCellClass<SBUserEditProfileCatInfoOptionCell>();
  table.registerCellClass<SBUserEditProfileLinkedServiceCell>();
  table.registerCellClass<SBUserEditProfilePhotoOptionCell>();
  table.registerCellClass<SBUserProfileUpdateBirthdayCell>();
  // This cell comes from a factory because it needs setOnWhite at creation; cellForRow asks for it
  // by the same identifier string.
  table.registerCellClass(QStringLiteral("SBUserEditUserNameCellIdentifier"), [](const QString& id) {
    auto cell = std::make_shared<SBUserSignInTextFieldCell>(id);
    cell->setOnWhite(true);
    return cell;
  });
  // The notice does not vary, so everything is set when the cell is created and birthdayRow hands
  // it out untouched.
  table.registerCellClass(subtitleCellId, [](const QString& id) {
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, id);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->textLabel().setText(
        sbAccountText("Please verify your birthday, you must be at least sixteen years of age to use this service"));
    cell->textLabel().setFont(regularSBFeedFontWithSize(10));
    cell->textLabel().setTextColor(sbFeedDarkTextColor());
    cell->textLabel().setTextAlignment(TextAlignment::Center);
    cell->textLabel().setNumberOfLines(2);
    return cell;
  });
  // Set after the registrations, because cellForRow dequeues by those identifiers once the table
  // asks for rows.
  table.setDataSource(this);
  table.setDelegate(this);
  editView_->datePickerView().doneButton().setAccessibilityLabel(sbAccountText("Select Date"));
  // The picker keeps this callback and the controller owns the picker through editView_, so a
  // strong pointer here would form a cycle that keeps the screen alive.
  editView_->datePickerView().setOnClosed([weak = weakSelf()](const QDate& picked, bool oldEnough) {
    const auto self = weak.lock();
    if (!self) return;
    // A date that fails the age test is dropped and the earlier birthday stays; the row is
    // reloaded in both cases.
    if (oldEnough) {
      self->birthdayDate_ = picked;
    } else {
      auto alert = AlertController::make(sbAccountText("Birthday"),
                                         sbAccountText("You must be at least sixteen years of age to use this service"),
                                         AlertController::Style::Alert);
      alert->addAction(AlertAction::make(sbAccountText("OK"), AlertAction::Style::Default));
      self->present(alert, true);
    }
    self->editView_->editUserTableView().reloadRows({{Birthday, 0}});
    self->checkShouldShowDoneButton();
  });
}

void SBUserProfileEditViewController::viewWillAppear(bool animated) {
  SBUserProfileBaseViewController::viewWillAppear(animated);
  registerForKeyboardNotifications();
  if (createProfileMode_) navigationItem().setHidesBackButton(true);
  // Covers a return to the screen as well as the first showing; during the photo step of create
  // mode it adds no button.
  checkShouldShowDoneButton();
}

void SBUserProfileEditViewController::viewWillDisappear(bool animated) {
  SBUserProfileBaseViewController::viewWillDisappear(animated);
  unRegisterForKeyboardNotifications();
}

// The opener's highlight brings its row into view; the row's field takes the keyboard as it shows.
void SBUserProfileEditViewController::viewDidAppear(bool animated) {
  SBUserProfileBaseViewController::viewDidAppear(animated);
  static const QMap<qint64, IndexPath> rows = {{HighlightInstruments, {Instruments, 0}},
                                               {HighlightBio, {Bio, 0}},
                                               {HighlightYouTube, {LinkedServices, 0}},
                                               {HighlightInstagram, {LinkedServices, 1}}};
  // HighlightNone has no entry, so the method ends here when the opener set no highlight or a
  // field has already taken it.
  if (!rows.contains(editModeToHighlight_)) return;
  auto& table = editView_->editUserTableView();
  table.scrollToRow(rows.value(editModeToHighlight_), TableView::ScrollPosition::Top, true);
  // These rows may have been displayed too early to take the keyboard, so they are offered to
  // willDisplayCell again, which acts on the one matching the highlight. A row that is off screen
  // yields null and gets its turn when it scrolls in.
  for (const IndexPath& field : {IndexPath{Bio, 1}, IndexPath{LinkedServices, 0}, IndexPath{LinkedServices, 1}}) {
    if (TableViewCell* cell = table.cellForRow(field)) willDisplayCell(table, *cell, field);
  }
}

// Lists the rows of the edit step in table order, without the photo row, which both steps share.
// With music options shown, edit mode gives 4 + 1 + 2 + 2 = 9 rows; create mode with them hidden
// gives 4 + 2 = 6. The row swap in handleTableReloadPhotoMode uses the same list, so it agrees
// with numberOfRows.
std::vector<IndexPath> SBUserProfileEditViewController::editStepRows() const {
  std::vector<IndexPath> rows = {{UserName, 0}, {UserName, 1}, {Bio, 0}, {Bio, 1}};
  if (!hideMusicOptions()) rows.push_back({Instruments, 0});
  rows.insert(rows.end(), {{LinkedServices, 0}, {LinkedServices, 1}});
  if (!createProfileMode_) rows.insert(rows.end(), {{Birthday, 0}, {Birthday, 1}});
  return rows;
}

int SBUserProfileEditViewController::numberOfRows(TableView&, int section) {
  if (section == Photo) return 1;
  const auto shown = isInSelectPhotoMode_ ? SBProfilePhotoStep::rows() : editStepRows();
  // A section that is not in the current list gets 0 rows: in the edit step, Birthday counts 2 in
  // edit mode and 0 in create mode.
  return int(std::ranges::count(shown, section, &IndexPath::section));
}

double SBUserProfileEditViewController::heightForRow(TableView& table, const IndexPath& indexPath) {
  switch (indexPath.section) {
    case Photo:
      return 94;
    case UserName:
      return indexPath.row == 0 ? 24 : 42;
    case Bio:
      if (indexPath.row == 0) return 24;
      // Worked out anew on each request, because the row grows with its text; bioHeight_ keeps the
      // height last given to the table.
      bioHeight_ = bioRowHeight(table.bounds().width());
      return bioHeight_;
    case Instruments:
      return 132;
    case LinkedServices:
      return 38;
    case ChoosePhoto:
    case TakePhoto:
    case DonePhoto:
      return 60;
    // Both birthday rows land here.
    default:
      return 44;
  }
}

// The photo row and the two header rows return inside the switch. The tests below take the
// remaining sections one by one, so the last line is reached just by ChoosePhoto, TakePhoto and
// DonePhoto.
std::shared_ptr<TableViewCell> SBUserProfileEditViewController::cellForRow(TableView& table,
                                                                           const IndexPath& indexPath) {
  switch (indexPath.section) {
    case Photo: {
      auto cell = std::static_pointer_cast<SBUserProfileEditPhotoCell>(
          table.dequeueReusableCell(SBUserProfileEditPhotoCell::cellReuseIdentifier));
      fillPhotoRow(*cell);
      return cell;
    }
    case UserName:
    case Bio:
      if (indexPath.row == 0) {
        auto cell = std::static_pointer_cast<SBUserProfileHeaderCell>(
            table.dequeueReusableCell(SBUserProfileHeaderCell::cellReuseIdentifier));
        cell->titleHeaderLabel().setText(sbAccountText(indexPath.section == UserName ? "Username" : "Bio"));
        cell->lineLayer().setHidden(true);
        cell->setBottomSpacer(0);
        return cell;
      }
      break;
    default:
      break;
  }
  if (indexPath.section == UserName) {
    auto cell = std::static_pointer_cast<SBUserSignInTextFieldCell>(
        table.dequeueReusableCell(QStringLiteral("SBUserEditUserNameCellIdentifier")));
    TextField& field = cell->textField();
    fields_.showUserName(field);
    field.setTextColor(sbFeedDarkTextColor());
    field.setAccessibilityLabel(sbAccountText("Username"));
    return cell;
  }
  if (indexPath.section == Bio) {
    auto cell = std::static_pointer_cast<SBUserProfileTextViewCell>(
        table.dequeueReusableCell(SBUserProfileTextViewCell::cellReuseIdentifier));
    fields_.showBio(cell->textView());
    cell->textView().setAccessibilityLabel(sbAccountText("Bio"));
    return cell;
  }
  if (indexPath.section == Instruments) {
    auto cell = std::static_pointer_cast<SBUserEditProfileCatInfoOptionCell>(
        table.dequeueReusableCell(SBUserEditProfileCatInfoOptionCell::cellReuseIdentifier));
    cell->titleLabel().setText(sbAccountText("What do you play?"));
    cell->titleLabel().setTextColor(sbFeedLightTextColor());
    cell->lineView().setBackgroundColor(sbLineColorLight());
    // The strip inside the cell is served by this controller as well, and its tag carries the
    // section number.
    cell->categoryCollectionView().setTag(Instruments);
    cell->categoryCollectionView().setDataSource(this);
    cell->categoryCollectionView().setDelegate(this);
    return cell;
  }
  if (indexPath.section == LinkedServices) return linkedServiceRow(table, indexPath.row);
  if (indexPath.section == Birthday) return birthdayRow(table, indexPath.row);
  return photoOptionRow(table, indexPath.section);
}

std::shared_ptr<TableViewCell> SBUserProfileEditViewController::linkedServiceRow(TableView& table, int row) {
  auto cell = std::static_pointer_cast<SBUserEditProfileLinkedServiceCell>(
      table.dequeueReusableCell(SBUserEditProfileLinkedServiceCell::cellReuseIdentifier));
  fields_.showHandle(*cell, row);
  cell->serviceTextField().setTextColor(sbFeedDarkTextColor());
  return cell;
}

// Row 1 is the fixed age notice. Row 0 shows the chosen date in the short form of the default
// locale, or a prompt while no valid date is set; the picker's close callback reloads it to bring
// in a new date.
std::shared_ptr<TableViewCell> SBUserProfileEditViewController::birthdayRow(TableView& table, int row) {
  if (row == 1) return table.dequeueReusableCell(subtitleCellId);
  auto cell = table.dequeueReusableCell(SBUserProfileUpdateBirthdayCell::cellReuseIdentifier);
  cell->detailTextLabel().setText(birthdayDate_.isValid() ? QLocale().toString(birthdayDate_, QLocale::ShortFormat)
                                                          : sbAccountText("Select Date"));
  return cell;
}

// Gives the keyboard to the field the opener asked for. The path match is what makes the casts
// below valid: row 1 of Bio holds a text view cell, and both LinkedServices rows hold service
// cells.
void SBUserProfileEditViewController::willDisplayCell(TableView&, TableViewCell& cell, const IndexPath& indexPath) {
  const bool bio = editModeToHighlight_ == HighlightBio && indexPath == IndexPath{Bio, 1};
  const bool youTube = editModeToHighlight_ == HighlightYouTube && indexPath == IndexPath{LinkedServices, 0};
  const bool instagram = editModeToHighlight_ == HighlightInstagram && indexPath == IndexPath{LinkedServices, 1};
  if (!bio && !youTube && !instagram) return;
  // A row shown before the screen is in the window cannot take the keyboard yet; the
  // highlight then waits for the appearance.
  const bool focused =
      bio ? static_cast<SBUserProfileTextViewCell&>(cell).textView().becomeFirstResponder()
          : static_cast<SBUserEditProfileLinkedServiceCell&>(cell).serviceTextField().becomeFirstResponder();
  // Cleared on success, so scrolling the row out and in again does not bring the keyboard back.
  if (focused) editModeToHighlight_ = HighlightNone;
}

void SBUserProfileEditViewController::didSelectRow(TableView& table, const IndexPath& indexPath) {
  // A tap on the age notice in row 1 does nothing beyond the deselection below.
  if (indexPath == IndexPath{Birthday, 0}) showDatePicker();
  table.deselectRow(indexPath, true);
}

// A drag ends whichever input is in use; hideDatePicker returns at once when the picker is closed.
void SBUserProfileEditViewController::scrollViewWillBeginDragging(ScrollView&) {
  fields_.endEditing();
  hideDatePicker();
}

/*
 * Runs the profile editing screen as a table whose sections are fixed but whose rows depend on the
 * current step and settings. The table asks for row counts, heights and cells, and each cell is
 * dequeued and then filled again from fields_, which holds the entered values. Rows that leave the
 * screen therefore lose nothing. The instrument row hosts a strip of its own, for which this
 * controller is also data source and delegate.
 */
#include "SonbrixKit/people/SBUserEditProfileController.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/account/SBUserSignInTextFieldCell.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/people/SBProfileInstruments.h"
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionCell.h"
#include "SonbrixKit/people/SBUserEditProfileHeaderCell.h"
#include "SonbrixKit/people/SBUserEditProfileLinkedServiceCell.h"
#include "SonbrixKit/people/SBUserEditProfilePhotoCell.h"
#include "SonbrixKit/people/SBUserEditProfilePhotoOptionCell.h"
#include "SonbrixKit/people/SBUserEditProfileTextViewCell.h"
#include "SonbrixKit/people/SBUserEditProfileView.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"

#include <algorithm>

using namespace platform::ui;

namespace {
// Read afresh at each call, so the settings decide the instrument row each time the rows are
// counted.
bool showsInstruments() { return !SBSettings::sharedInstance().hideMusicOptions(); }
}  // namespace

SBUserEditProfileController::SBUserEditProfileController()
    : fields_({.bioText = Qt::white, .bioPlaceholder = Qt::lightGray, .tile = Qt::white},
              {.changed = {}, .bioShown = [this] { fitBioRow(); }}),
      selectedAvatarImage_(sbImageNamed(QStringLiteral("Avatar19"), QStringLiteral("png"))) {
  setTitle(sbAccountText("Edit Profile"));
  // Seeds the entered values with the first instrument of the table, and only when the instrument
  // row can be shown.
  if (showsInstruments()) fields_.values().instruments.insert(SBProfileInstruments::names().first(), 0);
}

SBUserEditProfileController::~SBUserEditProfileController() = default;

std::weak_ptr<SBUserEditProfileController> SBUserEditProfileController::weakSelf() {
  return std::static_pointer_cast<SBUserEditProfileController>(shared_from_this());
}

void SBUserEditProfileController::loadView() {
  editView_ = std::make_shared<SBUserEditProfileView>();
  setView(editView_);
}

void SBUserEditProfileController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  TableView& table = editView_->editUserTableView();
  table.registerCellClass<SBUserEditProfilePhotoCell>();
  table.registerCellClass<SBUserEditProfileHeaderCell>();
  table.registerCellClass<SBUserSignInTextFieldCell>();
  table.registerCellClass<SBUserEditProfileTextViewCell>();
  table.registerCellClass<SBUserEditProfileCatInfoOptionCell>();
  table.registerCellClass<SBUserEditProfileLinkedServiceCell>();
  table.registerCellClass<SBUserEditProfilePhotoOptionCell>();
  // The button cell is registered under its submit identifier, which submitRow must use to get it
  // back.
  table.registerCellClass(SBUserSignInButtonCell::submitIdentifier,
                          [](const QString& id) { return std::make_shared<SBUserSignInButtonCell>(id); });
  // Data source and delegate come last, so every cell class is registered before the table can ask
  // for a row.
  table.setDataSource(this);
  table.setDelegate(this);
}

// Keyboard notifications are followed only while the screen is up; viewWillDisappear ends what
// starts here.
void SBUserEditProfileController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  registerForKeyboardNotifications();
}

void SBUserEditProfileController::viewWillDisappear(bool animated) {
  SBBaseViewController::viewWillDisappear(animated);
  unRegisterForKeyboardNotifications();
}

// Lists the rows of the editing step, and numberOfRows counts from it. With instruments there are
// 8 rows, without them 7. A row added here also needs its height in heightForRow and its cell in
// cellForRow.
std::vector<IndexPath> SBUserEditProfileController::editStepRows() const {
  std::vector<IndexPath> rows = {{UserName, 0}, {UserName, 1}, {Bio, 0}, {Bio, 1}};
  if (showsInstruments()) rows.push_back({Instruments, 0});
  rows.insert(rows.end(), {{LinkedServices, 0}, {LinkedServices, 1}, {Submit, 0}});
  return rows;
}

int SBUserEditProfileController::numberOfRows(TableView&, int section) {
  // The photo row shows in both steps and is in neither list as counted here, so it is answered
  // first.
  if (section == Photo) return 1;
  const auto rows = isInSelectPhotoMode_ ? SBProfilePhotoStep::rows() : editStepRows();
  // Counts the listed rows of this section: Bio gives 2, and Instruments gives 0 when hidden. The
  // section itself stays, so section numbers do not shift.
  return int(std::ranges::count(rows, section, &IndexPath::section));
}

// The 480-point phone gets the compact rows.
double SBUserEditProfileController::heightForRow(TableView& table, const IndexPath& indexPath) {
  const bool compact = SBDevice::isiPhone4();
  switch (indexPath.section) {
    case Photo:
      return compact ? 90 : 94;
    case UserName:
      return indexPath.row == 0 ? 24 : 42;
    case Bio:
      if (indexPath.row == 0) return 24;
      // The bio row's height follows its text and the table's width. The value last given to the
      // table is kept in bioHeight_.
      bioHeight_ = bioRowHeight(table.bounds().width());
      return bioHeight_;
    case Instruments:
      // The instrument row spends 30 on its title and 8 below the strip, leaving 94 for tiles 90
      // high.
      return 132;
    case LinkedServices:
      return compact ? 36 : 38;
    // Covers Submit and the sections of the photo choosing step.
    default:
      return 60;
  }
}

// Each branch casts the dequeued cell without a check, so identifier and class must match what
// viewDidLoad registered.
std::shared_ptr<TableViewCell> SBUserEditProfileController::cellForRow(TableView& table, const IndexPath& indexPath) {
  switch (indexPath.section) {
    case Photo: {
      auto cell = std::static_pointer_cast<SBUserEditProfilePhotoCell>(
          table.dequeueReusableCell(SBUserEditProfilePhotoCell::cellReuseIdentifier));
      fillPhotoRow(*cell);
      return cell;
    }
    case UserName:
      return indexPath.row == 0 ? headerRow(table, UserName) : userNameRow(table);
    case Bio:
      return indexPath.row == 0 ? headerRow(table, Bio) : bioRow(table);
    case Instruments:
      return instrumentRow(table);
    case LinkedServices:
      return linkedServiceRow(table, indexPath.row);
    case Submit:
      return submitRow(table);
    // Sections not named above belong to the photo choosing step and are told apart by their
    // number.
    default:
      return photoOptionRow(table, indexPath.section);
  }
}

std::shared_ptr<TableViewCell> SBUserEditProfileController::headerRow(TableView& table, int section) {
  auto cell = std::static_pointer_cast<SBUserEditProfileHeaderCell>(
      table.dequeueReusableCell(SBUserEditProfileHeaderCell::cellReuseIdentifier));
  // Only UserName and Bio have a header row; any section other than UserName would be titled as
  // Bio.
  cell->titleHeaderLabel().setText(sbAccountText(section == UserName ? "Username" : "Bio"));
  cell->lineLayer().setHidden(true);
  return cell;
}

std::shared_ptr<TableViewCell> SBUserEditProfileController::userNameRow(TableView& table) {
  auto cell = std::static_pointer_cast<SBUserSignInTextFieldCell>(
      table.dequeueReusableCell(SBUserSignInTextFieldCell::cellReuseIdentifier));
  // A reused field may hold old contents, so the stored name is shown again each time the row is
  // made.
  fields_.showUserName(cell->textField());
  return cell;
}

std::shared_ptr<TableViewCell> SBUserEditProfileController::bioRow(TableView& table) {
  auto cell = std::static_pointer_cast<SBUserEditProfileTextViewCell>(
      table.dequeueReusableCell(SBUserEditProfileTextViewCell::cellReuseIdentifier));
  fields_.showBio(cell->textView());
  return cell;
}

std::shared_ptr<TableViewCell> SBUserEditProfileController::instrumentRow(TableView& table) {
  auto cell = std::static_pointer_cast<SBUserEditProfileCatInfoOptionCell>(
      table.dequeueReusableCell(SBUserEditProfileCatInfoOptionCell::cellReuseIdentifier));
  cell->titleLabel().setText(sbAccountText("What do you play?"));
  // The tag carries the section, so a collection view callback can tell which strip is asking.
  cell->categoryCollectionView().setTag(Instruments);
  cell->categoryCollectionView().setDataSource(this);
  cell->categoryCollectionView().setDelegate(this);
  return cell;
}

std::shared_ptr<TableViewCell> SBUserEditProfileController::linkedServiceRow(TableView& table, int row) {
  auto cell = std::static_pointer_cast<SBUserEditProfileLinkedServiceCell>(
      table.dequeueReusableCell(SBUserEditProfileLinkedServiceCell::cellReuseIdentifier));
  // The row number, 0 or 1, picks which linked service's handle is shown.
  fields_.showHandle(*cell, row);
  return cell;
}

std::shared_ptr<TableViewCell> SBUserEditProfileController::submitRow(TableView& table) {
  auto cell = std::static_pointer_cast<SBUserSignInButtonCell>(
      table.dequeueReusableCell(SBUserSignInButtonCell::submitIdentifier));
  Button& submit = cell->button();
  submit.setTitle(sbAccountText("Done"));
  submit.setAccessibilityLabel(sbAccountText("Done"));
  // The cell is reused, so the action is added only once. Without the check, each new showing of
  // the row would add another, and one tap would save several times.
  if (!submit.hasActions()) submit.addAction(TouchUpInside, [this](Control&) { didPressSaveButton(); });
  return cell;
}

void SBUserEditProfileController::didSelectRow(TableView& table, const IndexPath& indexPath) {
  // Selecting a row has no effect of its own, so the highlight is taken off at once.
  table.deselectRow(indexPath, true);
}

// Starting to drag the table ends editing.
void SBUserEditProfileController::scrollViewWillBeginDragging(ScrollView&) { fields_.endEditing(); }

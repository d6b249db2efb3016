/*
 * Lets the person pick a recording length from a table or from two wheels, writes each choice to
 * the shared settings and the user defaults at once, then creates the project. The table marks its
 * rows from those settings, so no chosen length is held in the controller itself. The wheels are
 * opened and closed through showTimePicker, which keeps the navigation button in step with them.
 * didSelectNext discards the old working project, creates the new one, and hands over either to
 * the delegate or to the editor segue.
 */
#include "studio/start/SBVocalyneTimeController.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBEditorScreenInput.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBVocalyneSettingsKeys.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/start/Logging.h"
#include "studio/start/SBVocalyneTimeCell.h"
#include "studio/start/SBVocalyneTimeView.h"

#include <QLocale>

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// The label is a translation key, looked up when the row is built.
struct LengthRow {
  const char* label;
  double seconds;
};
// The position in this table is the row number, so {"1 minute", 60} is row 2. The header's
// customRow is 5, the first index after these entries; another length here needs that constant
// raised too, or the new row and the custom one would share an index.
constexpr LengthRow fixedLengths[] = {
    {"15 seconds", 15}, {"30 seconds", 30}, {"1 minute", 60}, {"3 minutes", 180}, {"10 minutes", 600}};
constexpr int fixedLengthCount = int(std::size(fixedLengths));
// Rows 0 to 10, so the last one is maximumLength / 60. A row number on either wheel is directly
// its value in minutes or seconds.
constexpr int minuteRows = 11;
constexpr int secondRows = 60;
// 6.5 s is a length no row offers; it must not show as the custom one.
constexpr qint64 unofferedTenths = 65;

// Upper-casing comes after the translation, so the key is looked up in its normal spelling.
QString localizedUpper(const char* key) { return QLocale().toUpper(localizedString(QString::fromLatin1(key))); }

// The person's own choice, kept beside the studio's length settings, which follow the
// working project.
void rememberChoice(double length, std::optional<double> custom) {
  // The length is written for every choice, the custom length only when one is given. A tap on a
  // fixed row thus leaves the earlier custom length in place for the custom row.
  auto& defaults = platform::foundation::UserDefaults::standard();
  defaults.setDouble(length, SBVocalyneTimeController::chosenLengthKey);
  if (custom) defaults.setDouble(*custom, SBVocalyneTimeController::chosenCustomLengthKey);
}
}  // namespace

std::shared_ptr<SBVocalyneTimeController> SBVocalyneTimeController::create() {
  auto controller = std::shared_ptr<SBVocalyneTimeController>(new SBVocalyneTimeController());
  // The editor comes from the host through a hook, and the segue is registered only when that hook
  // is set.
  if (auto editor = SBHostServices::hooks().editorScreen) {
    controller->registerSegue(showEditorSegue, SegueKind::Show, editor);
  }
  return controller;
}

SBVocalyneTimeController::SBVocalyneTimeController() : SBViewController(FromStoryboard{}) {
  setTitle(localizedUpper("Select Length"));
  isFirstLoad = true;
  if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad) setCloseButton();
}

SBVocalyneTimeView& SBVocalyneTimeController::timeSelectionView() {
  // Asking for the view makes the base class load it, and loadView fills timeSelectionView_;
  // without this call the pointer would still be null before the first display. loadView itself
  // uses the member directly, because at that point the view has not been set yet.
  view();
  return *timeSelectionView_;
}

void SBVocalyneTimeController::loadView() {
  timeSelectionView_ = std::make_shared<SBVocalyneTimeView>();
  timeSelectionView_->timeTableView().setDataSource(this);
  timeSelectionView_->timeTableView().setDelegate(this);
  timeSelectionView_->timePickerView().setDataSource(this);
  timeSelectionView_->timePickerView().setDelegate(this);
  timeSelectionView_->timePickerView().reloadAllComponents();
  timeSelectionView_->tipLabel().setAttributedText(getFooterString());
  timeSelectionView_->tipLabel().setAccessibilityLabel(tipAccessibilityLabel());
  setView(timeSelectionView_);
}

void SBVocalyneTimeController::viewWillAppear(bool) {
  // The setup runs once. On a later appearance a second background would be stacked in the table,
  // and an open picker would lose its Done button to Next.
  if (!isFirstLoad) return;
  setNextButton();
  if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad && !backgroundBlurImage_.isNull()) {
    auto background = std::make_shared<ImageView>(backgroundBlurImage_);
    background->setContentMode(ContentMode::ScaleAspectFill);
    timeSelectionView().timeTableView().insertSubview(background, 0);
  }
  isFirstLoad = false;
}

// Compares whole seconds, fixed rows first: 60.4 s gives row 2, and so does a custom length of 60
// s. Otherwise the custom row matches if its length has the same whole seconds. With a custom
// length of 6 s, a stored 6.5 s would match too (both floor to 6), but its 65 tenths rule it out
// and no row is checked.
std::optional<int> SBVocalyneTimeController::checkedRow() const {
  const auto& settings = SBVocalyneSettings::sharedSettings();
  const double stored = settings.recordingInterval();
  const auto whole = qint64(std::floor(stored));
  for (int row = 0; row < fixedLengthCount; ++row) {
    if (whole == qint64(fixedLengths[row].seconds)) return row;
  }
  const bool custom =
      whole == qint64(std::floor(settings.customTimeInterval())) && qint64(std::floor(stored * 10)) != unofferedTenths;
  return custom ? std::optional<int>(customRow) : std::nullopt;
}

int SBVocalyneTimeController::numberOfSections(TableView&) { return timeSelectionView().showsTipBeside() ? 1 : 2; }

int SBVocalyneTimeController::numberOfRows(TableView&, int section) { return section == 0 ? customRow + 1 : 1; }

double SBVocalyneTimeController::heightForRow(TableView&, const IndexPath& indexPath) {
  return indexPath.section == 0 ? 50 : 100;
}

std::shared_ptr<TableViewCell> SBVocalyneTimeController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
  if (indexPath.section == 1) {
    auto cell = tableView.dequeueReusableCell(infoCellIdentifier);
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, infoCellIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const bool pad = traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
    cell->setBackgroundColor(pad ? QColor(Qt::transparent) : sbAppDarkControlBackgroundColor());
    cell->textLabel().setNumberOfLines(0);
    cell->textLabel().setAttributedText(getFooterString());
    cell->setAccessibilityLabel(tipAccessibilityLabel());
    return cell;
  }
  // The cast gives null both for an empty reuse queue and for a cell of another type; a new cell
  // is made in either case.
  auto cell = std::dynamic_pointer_cast<SBVocalyneTimeCell>(tableView.dequeueReusableCell(timeCellIdentifier));
  if (!cell) cell = std::make_shared<SBVocalyneTimeCell>(timeCellIdentifier);
  const QString label = indexPath.row < fixedLengthCount
                            ? localizedString(QString::fromLatin1(fixedLengths[indexPath.row].label))
                            : customRowLabel();
  cell->textLabel().setText(label);
  cell->setAccessibilityLabel(label);
  // Set on every pass, because a reused cell still carries the mark of the row it showed before.
  // When checkedRow is empty the comparison is false for each row.
  cell->setChecked(checkedRow() == indexPath.row);
  return cell;
}

AttributedString SBVocalyneTimeController::getFooterString() const {
  AttributedString text(localizedString(QStringLiteral("HELPFUL TIP:")) + QLatin1Char('\n'), sbAppBoldFontWithSize(14),
                        sbAppLightTextColor());
  text.append(localizedString(QStringLiteral("You should record for the full duration.")) + QLatin1Char('\n'),
              sbAppBoldFontWithSize(12), sbAppLightTextColor());
  text.append(localizedString(QStringLiteral("The app will stop recording once the time limit is reached")),
              sbAppMediumFontWithSize(12), sbAppMediumTextColor());
  return text;
}

QString SBVocalyneTimeController::tipAccessibilityLabel() const {
  // All three parts go into one arg call, so a percent sign followed by a digit in a translation
  // is not taken for a placeholder.
  return QStringLiteral("%1,%2,%3")
      .arg(localizedString(QStringLiteral("Helpful Tip")),
           localizedString(QStringLiteral("You should record for the full duration.")),
           localizedString(QStringLiteral("The app will stop recording once the time limit is reached")));
}

// A fixed row stores its length and closes the wheels. The custom row makes the last custom length
// current again and toggles the wheels, so a second tap on it closes them.
void SBVocalyneTimeController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  if (indexPath.section != 0) return;
  auto& settings = SBVocalyneSettings::sharedSettings();
  if (indexPath.row < fixedLengthCount) {
    settings.setRecordingInterval(fixedLengths[indexPath.row].seconds);
    rememberChoice(settings.recordingInterval(), std::nullopt);
    showTimePicker(false);
  } else {
    const double custom = settings.customTimeInterval();
    settings.setRecordingInterval(custom);
    rememberChoice(custom, custom);
    PickerView& picker = timeSelectionView().timePickerView();
    picker.reloadAllComponents();
    if (!pickerShown_) {
      // The stored custom length is split over the wheels: 205 s selects row 3 for minutes and row
      // 25 for seconds. This is done only on opening.
      picker.selectRow(int(custom / 60), 0, false);
      picker.selectRow(int(std::fmod(custom, 60)), 1, false);
      showTimePicker(true);
    } else {
      showTimePicker(false);
    }
  }
  // Moves the checkmark without a reload. Rows out of sight are skipped; they get their mark from
  // checkedRow when cellForRow builds them.
  for (const IndexPath& visible : tableView.indexPathsForVisibleRows()) {
    if (auto* cell = dynamic_cast<SBVocalyneTimeCell*>(tableView.cellForRow(visible))) {
      cell->setChecked(visible == indexPath);
    }
  }
}

int SBVocalyneTimeController::numberOfRows(PickerView&, int component) {
  return component == 0 ? minuteRows : secondRows;
}

AttributedString SBVocalyneTimeController::attributedTitle(PickerView&, int row, int component) {
  const QString unit = localizedString(component == 0 ? QStringLiteral("min") : QStringLiteral("sec"));
  return AttributedString(QStringLiteral("%1 %2").arg(row).arg(unit), sbAppRegularFontWithSize(11),
                          sbAppMediumTextColor());
}

// Both wheels are read again whichever one moved, since the length needs the two values together;
// the result is then brought into the allowed range before it is stored.
void SBVocalyneTimeController::didSelectRow(PickerView& picker, int row, int component) {
  const int minutes = picker.selectedRow(0);
  const int seconds = picker.selectedRow(1);
  const int maximumMinutes = int(maximumLength / 60);
  double length = minutes * 60.0 + seconds;
  // At 10 minutes the seconds must be 0. Moving the minutes to 10 with 30 on the other wheel would
  // give 630 s, so the seconds go back to 0 and 600 is stored; choosing 30 seconds at 10 minutes
  // ends the same way.
  if ((component == 0 && row == maximumMinutes) || (component == 1 && row > 0 && minutes == maximumMinutes)) {
    picker.selectRow(0, 1, true);
    length = maximumLength;
  } else if (length < minimumLength) {
    // A length this short means the minutes are at 0, so moving the seconds wheel is enough: 0 min
    // 3 sec becomes 6 sec.
    picker.selectRow(int(minimumLength), 1, true);
    length = minimumLength;
  }
  auto& settings = SBVocalyneSettings::sharedSettings();
  settings.setRecordingInterval(length);
  // Both settings get the same value, which is what lets checkedRow recognise the length as the
  // custom one.
  settings.setCustomTimeInterval(length);
  rememberChoice(length, length);
  showCustomLength();
}

// Copies both choices over the current settings, so it has to run before those settings are read
// for a new project.
void SBVocalyneTimeController::restoreChosenLength() {
  auto& defaults = platform::foundation::UserDefaults::standard();
  // A length never chosen goes back to the studio's first one.
  defaults.setObject(defaults.objectForKey(chosenLengthKey), SBVocalyneSettingsKeys::recordingInterval);
  defaults.setObject(defaults.objectForKey(chosenCustomLengthKey), SBVocalyneSettingsKeys::customTimeInterval);
}

QString SBVocalyneTimeController::customRowLabel() {
  // Fractions are dropped before the split: 65.8 s reads as 1 min 5 sec.
  const auto seconds = qint64(std::floor(SBVocalyneSettings::sharedSettings().customTimeInterval()));
  return localizedString(QStringLiteral("Custom Time: %1 min %2 sec (Max 10 min)")).arg(seconds / 60).arg(seconds % 60);
}

void SBVocalyneTimeController::showCustomLength() {
  auto* cell = timeSelectionView().timeTableView().cellForRow({0, customRow});
  // There is no cell while the row is scrolled out of sight; cellForRow gives it the current text
  // when it returns.
  if (!cell) return;
  cell->textLabel().setText(customRowLabel());
  cell->setAccessibilityLabel(cell->textLabel().text());
}

void SBVocalyneTimeController::showTimePicker(bool show) {
  // Callers may ask for the state already in force, as a tap on a fixed row does with the wheels
  // closed; nothing is then animated and the button stays.
  if (show == pickerShown_) return;
  pickerShown_ = show;
  if (show) {
    setDonePickerButton();
  } else {
    setNextButton();
  }
  timeSelectionView().showTimePicker(show);
  // The custom row stays in sight above the picker, however little of the list is left.
  if (show) timeSelectionView().timeTableView().scrollToRow({0, customRow}, TableView::ScrollPosition::None, true);
}

void SBVocalyneTimeController::setNextButton() {
  auto next = BarButtonItem::withTitle(localizedUpper("Next"), BarButtonItem::Style::Done,
                                       [this](BarButtonItem&) { didSelectNext(); });
  next->setTitleTextAttributes(sbAppBoldFontWithSize(14), sbAppBlueColor());
  next->setAccessibilityLabel(localizedString(QStringLiteral("Next")));
  navigationItem().setRightBarButtonItem(next);
}

// Takes the place of Next while the wheels are open, so the bar offers to close them before it
// offers to create the project. The length is already stored by then; Done only hides the wheels.
void SBVocalyneTimeController::setDonePickerButton() {
  auto done = BarButtonItem::withTitle(localizedUpper("Done"), BarButtonItem::Style::Done,
                                       [this](BarButtonItem&) { showTimePicker(false); });
  done->setTitleTextAttributes(sbAppBoldFontWithSize(14), Qt::white);
  done->setAccessibilityLabel(localizedString(QStringLiteral("Done")));
  navigationItem().setRightBarButtonItem(done);
}

void SBVocalyneTimeController::setCloseButton() {
  auto close = BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain,
                                        [this](BarButtonItem&) {
                                          if (timeDelegate_) timeDelegate_->sbVocalyneTimeContollerDidCancel(*this);
                                        });
  close->setTintColor(Qt::white);
  navigationItem().setLeftBarButtonItem(close);
}

void SBVocalyneTimeController::didSelectNext() {
  // A second Next must not leave the first project behind: there is one working project.
  SBVocalyneAsset::discardExistingProject();
  platform::foundation::Error error;
  if (!SBVocalyneAsset::vocalyneAssetWithGrid(frameDictionary_, &error)) {
    qCWarning(lcStart) << "The new project could not be created:" << error.description();
    showAlertControllerOKWithTitle(localizedString(QStringLiteral("New Project")),
                                   localizedString(QStringLiteral("The project could not be created.")));
    // Leaves before anything is counted or tracked and keeps this screen open, so Next can be
    // tapped again.
    return;
  }
  auto& settings = SBVocalyneSettings::sharedSettings();
  // Raised before tracking, so the event and the analytics total include this project: after 4
  // earlier starts both report 5.
  const quint64 count = settings.startProjectCount() + 1;
  settings.setStartProjectCount(count);
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  SBAppAnalytics::sharedInstance().track(
      QStringLiteral("Start Project"),
      {{QStringLiteral("StartedCount"), count},
       {QStringLiteral("GridPattern"), frameDictionary_.value(QStringLiteral("identifier"))},
       {QStringLiteral("Spots"), project ? project->gridRects().size() : 0},
       {QStringLiteral("Duration"), quint64(std::floor(settings.recordingInterval()))},
       {QStringLiteral("Collaborative"), false},
       {QStringLiteral("isImport"), false}});
  SBAppAnalytics::sharedInstance().setProjectsStarted(count);
  // With a delegate on a tablet, the delegate decides what follows; in every other case this
  // screen opens the editor itself.
  if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad && timeDelegate_) {
    timeDelegate_->sbVocalyneTimeContollerDidSelectTime(*this);
  } else {
    performSegue(showEditorSegue);
  }
}

void SBVocalyneTimeController::prepareForSegue(StoryboardSegue& segue, const QVariant& sender) {
  SBViewController::prepareForSegue(segue, sender);
  if (segue.identifier() != showEditorSegue) return;
  // The editor is known here only through this interface; a destination that does not implement it
  // is shown without being given the layout.
  if (auto* editor = dynamic_cast<SBEditorScreenInput*>(&segue.destinationViewController())) {
    editor->setFrameDictionary(frameDictionary_);
  }
}

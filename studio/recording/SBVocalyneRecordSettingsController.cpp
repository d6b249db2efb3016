/*
 * Fills a settings table from the stored recording preferences and the audio session's input list,
 * and stores a change as soon as a control is used. The section number ties the parts together: it
 * picks the row layout, indexes the title table, travels to the switch handler as the control's
 * tag and selects the setting to read or write. Rows are painted from the stored settings when
 * they are dequeued, so handlers store first and repaint afterwards. The input rows index into
 * inputs_ shifted by one, and route changes replace that list on the main queue.
 */
#include "studio/recording/SBVocalyneRecordSettingsController.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppSettingsCardCell.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBVocalyneRecordSettingsFrequencyCell.h"
#include "studio/recording/SBVocalyneRecordSettingsMonoMicrophoneCell.h"

#include <QLocale>

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double frequencyRowHeight = 60;
// Both text margins are taken off the table's width before measuring: at 375 wide, a title wraps
// within 245 and a note within 279.
constexpr double switchTextMargin = 130;
constexpr double noteTextMargin = 96;
constexpr double recordSettingsControllerTextMaximumHeight = 320;
constexpr double switchPadding = 16;
constexpr double minimumSwitchHeight = 54;
constexpr double notePadding = 24;
constexpr double inputHeaderHeight = 44;
constexpr double inputHeaderMargin = 16;

// The title of each switch row and the note under it, by section; none for the frequency.
struct SwitchRow {
  const char* title;
  const char* note;
};
// Sections 0 to 3 index the table directly, which is why the frequency section keeps an empty
// entry: without it the faster path's texts would move to index 2. The clamp keeps the index
// inside the array, and callers branch the input section off beforehand, as it would otherwise
// read the entry of section 3.
const SwitchRow& switchRowOfSection(int section) {
  static const SwitchRow rows[] = {
      {"Split mono audio input to stereo",
       "Turn on this setting to correct the issue where recorded audio only plays on one side of your headphones "
       "when using an external microphone"},
      {"Play audio through the speaker while recording without headphones",
       "You might experience echo and audio latency when playing audio through the speaker while recording"},
      {"", ""},
      {"Enable faster recording",
       "Turn on this setting to try the new improved recording and reduce the time to synchronize all the recorded "
       "grids"},
  };
  return rows[std::clamp(section, 0, 3)];
}

// Reads the setting that didSwitchMicroPhoneSetting writes for the same section, and like it takes
// any other number as the faster path. A new switch section has to be added to both.
bool storedValueOfSection(int section) {
  if (section == SBVocalyneRecordSettingsController::monoSection)
    return SBVocalyneSettings::sharedSettings().inputMonoRecordOn();
  if (section == SBVocalyneRecordSettingsController::speakerSection)
    return SBVocalyneSettings::sharedSettings().inputWithoutHeadphonesRecordOn();
  return SBVocalyneSettings::sharedSettings().useFasterRecordPath();
}

// Rounds up, so a measured 33.2 becomes 34 and the last line keeps its full height. The font has
// to match the one the row draws with; the colour has no effect on the size.
double recordSettingsControllerTextHeight(const QString& text, const Font& font, double width) {
  return std::ceil(AttributedString(text, font, Qt::white)
                       .boundingRect({width, recordSettingsControllerTextMaximumHeight})
                       .height());
}
}  // namespace

std::shared_ptr<SBVocalyneRecordSettingsController> SBVocalyneRecordSettingsController::create() {
  // The constructor is private, so std::make_shared could not reach it; new is called here, inside
  // the class.
  return std::shared_ptr<SBVocalyneRecordSettingsController>(new SBVocalyneRecordSettingsController());
}

SBVocalyneRecordSettingsController::SBVocalyneRecordSettingsController() : SBViewController(FromStoryboard{}) {
  // Upper-casing comes after translation because the mixed-case text is the lookup key, and it
  // follows the rules of the default locale.
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Microphone Settings"))));
}

SBVocalyneRecordSettingsView& SBVocalyneRecordSettingsController::recordSettingsView() {
  // The cast holds because loadView installs exactly this view type.
  return static_cast<SBVocalyneRecordSettingsView&>(view());
}

void SBVocalyneRecordSettingsController::loadView() { setView(std::make_shared<SBVocalyneRecordSettingsView>()); }

void SBVocalyneRecordSettingsController::viewDidLoad() {
  SBViewController::viewDidLoad();
  TableView& table = recordSettingsView().recordSettingsTableView();
  // The identifier decides which cell type a dequeue returns, and the row methods cast statically
  // on that basis, so an identifier and its cell type must change together.
  table.registerCellClass(cardCellIdentifier, [](const QString& identifier) {
    return std::make_shared<SBAppSettingsCardCell>(TableViewCell::Style::Default, identifier);
  });
  table.registerCellClass<SBVocalyneRecordSettingsMonoMicrophoneCell>();
  table.registerCellClass<SBVocalyneRecordSettingsFrequencyCell>();
  table.setDataSource(this);
  table.setDelegate(this);
  // Gives the input section its first rows; reloadInputs replaces the list after that.
  inputs_ = platform::audio::AudioSession::sharedInstance().availableInputs();
  // The sound server names its default after the screen has opened, and inputs come and go.
  routeChangeObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      platform::audio::AudioSession::routeChangeNotification, nullptr, &platform::foundation::DispatchQueue::main(),
      [this](const platform::foundation::Notification&) { reloadInputs(); });
}

int SBVocalyneRecordSettingsController::numberOfRows(TableView&, int section) {
  // Row 0 stands for the default input, so three inputs give four rows and an empty list still
  // gives one.
  if (section == inputSection) return 1 + int(inputs_.size());
  return section == frequencySection ? 1 : 2;
}

// Has to agree with cellForRow on what a row holds, since the height is worked out from the texts
// and not from the cell.
double SBVocalyneRecordSettingsController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  if (indexPath.section == frequencySection) return frequencyRowHeight;
  if (indexPath.section == inputSection) return minimumSwitchHeight;
  const double width = tableView.bounds().width();
  const SwitchRow& row = switchRowOfSection(indexPath.section);
  if (indexPath.row == 0) {
    const double title = recordSettingsControllerTextHeight(localizedString(QString::fromLatin1(row.title)),
                                                            sbAppMediumFontWithSize(14), width - switchTextMargin);
    // The minimum applies until the title measures more than 38: a title of 34 gives 50 and is
    // raised to 54, one of 51 gives 67.
    return std::max(title + switchPadding, minimumSwitchHeight);
  }
  // Uses the same 12-point regular font that noteRow sets; changing one alone would make the row
  // too short or too tall for its text.
  return recordSettingsControllerTextHeight(localizedString(QString::fromLatin1(row.note)),
                                            sbAppRegularFontWithSize(12), width - noteTextMargin) +
         notePadding;
}

std::shared_ptr<TableViewCell> SBVocalyneRecordSettingsController::cellForRow(TableView& tableView,
                                                                              const IndexPath& indexPath) {
  if (indexPath.section == frequencySection) return frequencyRow(tableView);
  if (indexPath.section == inputSection) return inputRow(tableView, indexPath.row);
  return indexPath.row == 0 ? switchRow(tableView, indexPath.section) : noteRow(tableView, indexPath.section);
}

std::shared_ptr<TableViewCell> SBVocalyneRecordSettingsController::switchRow(TableView& tableView, int section) {
  auto row = std::static_pointer_cast<SBVocalyneRecordSettingsMonoMicrophoneCell>(
      tableView.dequeueReusableCell(SBVocalyneRecordSettingsMonoMicrophoneCell::cellReuseIdentifier));
  Switch& choice = row->monoRecordSwitch();
  // A reused cell keeps its action, so it is added once; adding it on every dequeue would run the
  // handler several times per tap. The action reads the section from the sender's tag, so it stays
  // right when the cell moves to another section.
  if (!choice.hasActions()) {
    choice.addAction(TouchUpInside,
                     [this](Control& sender) { didSwitchMicroPhoneSetting(static_cast<Switch&>(sender)); });
  }
  const QString title = localizedString(QString::fromLatin1(switchRowOfSection(section).title));
  row->monoRecordLabel().setText(title);
  // The tag is how didSwitchMicroPhoneSetting learns which setting to store, so it is set again on
  // each dequeue.
  choice.setTag(section);
  choice.setAccessibilityLabel(title);
  choice.setOn(storedValueOfSection(section));
  return row;
}

std::shared_ptr<TableViewCell> SBVocalyneRecordSettingsController::noteRow(TableView& tableView, int section) {
  auto row = std::static_pointer_cast<SBAppSettingsCardCell>(tableView.dequeueReusableCell(cardCellIdentifier));
  Label& note = row->textLabel();
  note.setNumberOfLines(0);
  note.setText(localizedString(QString::fromLatin1(switchRowOfSection(section).note)));
  note.setAdjustsFontSizeToFitWidth(true);
  note.setFont(sbAppRegularFontWithSize(12));
  note.setTextColor(sbAppMediumTextColor());
  note.setTextAlignment(TextAlignment::Left);
  row->setSelectionStyle(TableViewCell::SelectionStyle::None);
  row->setDisplayForLastRow(true);
  return row;
}

std::shared_ptr<TableViewCell> SBVocalyneRecordSettingsController::frequencyRow(TableView& tableView) {
  auto row = std::static_pointer_cast<SBVocalyneRecordSettingsFrequencyCell>(
      tableView.dequeueReusableCell(SBVocalyneRecordSettingsFrequencyCell::cellReuseIdentifier));
  // Both buttons get their action in the same pass, so checking the first one is enough.
  if (!row->frequencyButton1().hasActions()) {
    for (Button* rate : {&row->frequencyButton1(), &row->frequencyButton2()})
      rate->addAction(TouchUpInside,
                      [this](Control& sender) { didPressRecordFrequency(static_cast<Button&>(sender)); });
  }
  // Red marks the rate in use. It is read from the settings on each dequeue, so a repaint needs
  // nothing more than a reload of the row.
  const bool fortyEight = SBVocalyneSettings::sharedSettings().inputRecordFortyEightkHz();
  row->frequencyButton1().setBackgroundColor(fortyEight ? sbAppDarkControlBackgroundColor() : sbAppRedColor());
  row->frequencyButton2().setBackgroundColor(fortyEight ? sbAppRedColor() : sbAppDarkControlBackgroundColor());
  return row;
}

std::shared_ptr<TableViewCell> SBVocalyneRecordSettingsController::inputRow(TableView& tableView, int row) {
  auto cell = std::static_pointer_cast<SBAppSettingsCardCell>(tableView.dequeueReusableCell(cardCellIdentifier));
  const QString chosen = SBVocalyneSettings::sharedSettings().chosenInputUID();
  // The default row is checked when nothing is stored and also when the stored input is not in the
  // list. With "b" stored and inputs a and b, row 2 is checked; once b is unplugged, row 0 is. The
  // stored identifier is left alone here, so b is checked again when it returns.
  const bool followsDefault = std::none_of(inputs_.begin(), inputs_.end(),
                                           [&](const auto& input) { return !chosen.isEmpty() && input.uid == chosen; });
  QString name = defaultInputRowName();
  bool picked = followsDefault;
  if (row > 0) {
    const auto& input = inputs_[std::size_t(row - 1)];
    name = input.portName;
    picked = !followsDefault && input.uid == chosen;
  }
  Label& title = cell->textLabel();
  title.setNumberOfLines(1);
  title.setFont(sbAppMediumFontWithSize(14));
  title.setTextColor(Qt::white);
  title.setTextAlignment(TextAlignment::Left);
  // The spaces stand in for the check mark so that names start at about the same place.
  // Accessibility gets the bare name, with the choice as a separate value.
  title.setText((picked ? QStringLiteral("\u2713  ") : QStringLiteral("     ")) + name);
  cell->setAccessibilityLabel(name);
  cell->setAccessibilityValue(picked ? localizedString(QStringLiteral("Selected")) : QString());
  cell->setDisplayForFirstRow(row == 0);
  // The last row number equals the input count because of the default row in front; with no
  // inputs, row 0 is both first and last.
  cell->setDisplayForLastRow(row == int(inputs_.size()));
  return cell;
}

QString SBVocalyneRecordSettingsController::defaultInputRowName() const {
  const QString title = localizedString(QStringLiteral("The desktop's default input"));
  const auto standard = std::find_if(inputs_.begin(), inputs_.end(), [](const auto& input) { return input.isDefault; });
  // The two-argument arg fills both places in one pass, so a port name that itself contains "%1"
  // is shown unchanged.
  return standard == inputs_.end() ? title : QStringLiteral("%1: %2").arg(title, standard->portName);
}

void SBVocalyneRecordSettingsController::reloadInputs() {
  inputs_ = platform::audio::AudioSession::sharedInstance().availableInputs();
  // The list is refreshed even without a loaded view; the table is reloaded at once so that its
  // row count matches inputs_ again.
  if (isViewLoaded()) recordSettingsView().recordSettingsTableView().reloadData();
}

double SBVocalyneRecordSettingsController::heightForHeader(TableView&, int section) {
  return section == inputSection ? inputHeaderHeight : 0;
}

std::shared_ptr<View> SBVocalyneRecordSettingsController::viewForHeader(TableView& tableView, int section) {
  if (section != inputSection) return nullptr;
  const double width = tableView.bounds().width();
  auto header = std::make_shared<View>(QRectF(0, 0, width, inputHeaderHeight));
  auto title = std::make_shared<Label>(QRectF(inputHeaderMargin, 0, width - 2 * inputHeaderMargin, inputHeaderHeight));
  // The label starts 16 in from both sides, 343 wide in a table of 375, and stretches with the
  // header.
  title->setAutoresizingMask(FlexibleWidth);
  title->setText(localizedString(QStringLiteral("Record From")));
  title->setTextColor(sbAppMediumTextColor());
  title->setFont(sbAppMediumFontWithSize(14));
  header->addSubview(title);
  return header;
}

void SBVocalyneRecordSettingsController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.section != inputSection) return;
  const int row = indexPath.row;
  // An empty identifier means following the default, which is how inputRow reads it. A row beyond
  // the current list also stores empty instead of reading past the end.
  SBVocalyneSettings::sharedSettings().setChosenInputUID(
      row > 0 && row <= int(inputs_.size()) ? inputs_[std::size_t(row - 1)].uid : QString());
  SBCameraView::setupAudioSession();
  // Moves the check mark, which inputRow works out from the identifier just stored.
  tableView.reloadData();
}

void SBVocalyneRecordSettingsController::paintFrequencyButtons() {
  TableView& table = recordSettingsView().recordSettingsTableView();
  // Without a cell there is nothing to repaint: frequencyRow reads the setting when the row is
  // next dequeued. The new rate must be stored before this call.
  if (table.cellForRow({frequencySection, 0})) table.reloadRows({{frequencySection, 0}});
}

void SBVocalyneRecordSettingsController::didSwitchMicroPhoneSetting(const Switch& sender) {
  if (sender.tag() == monoSection) {
    SBVocalyneSettings::sharedSettings().setInputMonoRecordOn(sender.isOn());
  } else if (sender.tag() == speakerSection) {
    SBVocalyneSettings::sharedSettings().setInputWithoutHeadphonesRecordOn(sender.isOn());
  } else {
    SBVocalyneSettings::sharedSettings().setUseFasterRecordPath(sender.isOn());
  }
}

// Touches come back once the conversion has called back, whether or not it
// converted anything and whether or not this screen is still there.
void SBVocalyneRecordSettingsController::didPressRecordFrequency(const Button& sender) {
  SBVocalyneSettings::sharedSettings().setInputRecordFortyEightkHz(sender.tag() == fortyEightButtonTag);
  paintFrequencyButtons();
  // Must be matched by exactly one endIgnoringInteractionEvents, whichever way the callbacks below
  // end, or the app would stay deaf to touches.
  Application::shared().beginIgnoringInteractionEvents();
  SBVocalyneRecordSettingsView& settingsView = recordSettingsView();
  if (SBProgressOverlayView* overlay = settingsView.loadingView())
    overlay->setProgressText(localizedString(QStringLiteral("Loading...")));
  // The callbacks hold the view weakly and never touch the controller, so leaving the screen
  // during the conversion does not keep the view alive.
  const std::weak_ptr<View> weakView = settingsView.shared_from_this();
  // The conversion starts from the overlay's completion, so the overlay is asked for before the
  // work begins.
  settingsView.showLoadingView(true, [weakView](bool) {
    SBVocalyneAsset::adjustAudioToSampleRateChange([weakView] {
      const auto shown = std::static_pointer_cast<SBVocalyneRecordSettingsView>(weakView.lock());
      // With the view gone there is no overlay to hide and no completion to wait for, so touches
      // are released here.
      if (!shown) {
        Application::shared().endIgnoringInteractionEvents();
        return;
      }
      // Touches are released after the overlay has been hidden, not when the conversion ends.
      shown->showLoadingView(false, [](bool) { Application::shared().endIgnoringInteractionEvents(); });
    });
  });
}

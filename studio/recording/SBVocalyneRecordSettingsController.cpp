#include "studio/recording/SBVocalyneRecordSettingsController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppSettingsCardCell.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBVocalyneRecordSettingsFrequencyCell.h"
#include "studio/recording/SBVocalyneRecordSettingsMonoMicrophoneCell.h"

#include <QLocale>

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double frequencyRowHeight = 60;
constexpr double switchTextMargin = 130;
constexpr double noteTextMargin = 96;
constexpr double recordSettingsControllerTextMaximumHeight = 320;
constexpr double switchPadding = 16;
constexpr double minimumSwitchHeight = 54;
constexpr double notePadding = 24;

// The title of each switch row and the note under it, by section; none for the frequency.
struct SwitchRow {
  const char* title;
  const char* note;
};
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

bool storedValueOfSection(int section) {
  if (section == SBVocalyneRecordSettingsController::monoSection)
    return SBVocalyneSettings::sharedSettings().inputMonoRecordOn();
  if (section == SBVocalyneRecordSettingsController::speakerSection)
    return SBVocalyneSettings::sharedSettings().inputWithoutHeadphonesRecordOn();
  return SBVocalyneSettings::sharedSettings().useFasterRecordPath();
}

double recordSettingsControllerTextHeight(const QString& text, const Font& font, double width) {
  return std::ceil(AttributedString(text, font, Qt::white)
                       .boundingRect({width, recordSettingsControllerTextMaximumHeight})
                       .height());
}
}  // namespace

std::shared_ptr<SBVocalyneRecordSettingsController> SBVocalyneRecordSettingsController::create() {
  return std::shared_ptr<SBVocalyneRecordSettingsController>(new SBVocalyneRecordSettingsController());
}

SBVocalyneRecordSettingsController::SBVocalyneRecordSettingsController() : SBViewController(FromStoryboard{}) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Microphone Settings"))));
}

SBVocalyneRecordSettingsView& SBVocalyneRecordSettingsController::recordSettingsView() {
  return static_cast<SBVocalyneRecordSettingsView&>(view());
}

void SBVocalyneRecordSettingsController::loadView() { setView(std::make_shared<SBVocalyneRecordSettingsView>()); }

void SBVocalyneRecordSettingsController::viewDidLoad() {
  SBViewController::viewDidLoad();
  TableView& table = recordSettingsView().recordSettingsTableView();
  table.registerCellClass(cardCellIdentifier, [](const QString& identifier) {
    return std::make_shared<SBAppSettingsCardCell>(TableViewCell::Style::Default, identifier);
  });
  table.registerCellClass<SBVocalyneRecordSettingsMonoMicrophoneCell>();
  table.registerCellClass<SBVocalyneRecordSettingsFrequencyCell>();
  table.setDataSource(this);
  table.setDelegate(this);
}

int SBVocalyneRecordSettingsController::numberOfRows(TableView&, int section) {
  return section == frequencySection ? 1 : 2;
}

double SBVocalyneRecordSettingsController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  if (indexPath.section == frequencySection) return frequencyRowHeight;
  const double width = tableView.bounds().width();
  const SwitchRow& row = switchRowOfSection(indexPath.section);
  if (indexPath.row == 0) {
    const double title = recordSettingsControllerTextHeight(localizedString(QString::fromLatin1(row.title)),
                                                            sbAppMediumFontWithSize(14), width - switchTextMargin);
    return std::max(title + switchPadding, minimumSwitchHeight);
  }
  return recordSettingsControllerTextHeight(localizedString(QString::fromLatin1(row.note)),
                                            sbAppRegularFontWithSize(12), width - noteTextMargin) +
         notePadding;
}

std::shared_ptr<TableViewCell> SBVocalyneRecordSettingsController::cellForRow(TableView& tableView,
                                                                              const IndexPath& indexPath) {
  if (indexPath.section == frequencySection) return frequencyRow(tableView);
  return indexPath.row == 0 ? switchRow(tableView, indexPath.section) : noteRow(tableView, indexPath.section);
}

std::shared_ptr<TableViewCell> SBVocalyneRecordSettingsController::switchRow(TableView& tableView, int section) {
  auto row = std::static_pointer_cast<SBVocalyneRecordSettingsMonoMicrophoneCell>(
      tableView.dequeueReusableCell(SBVocalyneRecordSettingsMonoMicrophoneCell::cellReuseIdentifier));
  Switch& choice = row->monoRecordSwitch();
  if (!choice.hasActions()) {
    choice.addAction(TouchUpInside,
                     [this](Control& sender) { didSwitchMicroPhoneSetting(static_cast<Switch&>(sender)); });
  }
  const QString title = localizedString(QString::fromLatin1(switchRowOfSection(section).title));
  row->monoRecordLabel().setText(title);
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
  if (!row->frequencyButton1().hasActions()) {
    for (Button* rate : {&row->frequencyButton1(), &row->frequencyButton2()})
      rate->addAction(TouchUpInside,
                      [this](Control& sender) { didPressRecordFrequency(static_cast<Button&>(sender)); });
  }
  const bool fortyEight = SBVocalyneSettings::sharedSettings().inputRecordFortyEightkHz();
  row->frequencyButton1().setBackgroundColor(fortyEight ? sbAppDarkControlBackgroundColor() : sbAppRedColor());
  row->frequencyButton2().setBackgroundColor(fortyEight ? sbAppRedColor() : sbAppDarkControlBackgroundColor());
  return row;
}

void SBVocalyneRecordSettingsController::paintFrequencyButtons() {
  TableView& table = recordSettingsView().recordSettingsTableView();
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
  Application::shared().beginIgnoringInteractionEvents();
  SBVocalyneRecordSettingsView& settingsView = recordSettingsView();
  if (SBProgressOverlayView* overlay = settingsView.loadingView())
    overlay->setProgressText(localizedString(QStringLiteral("Loading...")));
  const std::weak_ptr<View> weakView = settingsView.shared_from_this();
  settingsView.showLoadingView(true, [weakView](bool) {
    SBVocalyneAsset::adjustAudioToSampleRateChange([weakView] {
      const auto shown = std::static_pointer_cast<SBVocalyneRecordSettingsView>(weakView.lock());
      if (!shown) {
        Application::shared().endIgnoringInteractionEvents();
        return;
      }
      shown->showLoadingView(false, [](bool) { Application::shared().endIgnoringInteractionEvents(); });
    });
  });
}

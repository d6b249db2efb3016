/*
 * Hosts the metronome pane, an optional guide-song pane and a one-row settings table inside a
 * segmented view. viewDidLoad creates and embeds the panes, and afterwards segment changes pause
 * whatever preview is being left before the view switches. The controller keeps only weak
 * references to the panes and the metronome, so each use locks them and copes with null. The
 * count-down switch writes straight to the shared settings.
 */
#include "studio/recording/SBMetronomeSongController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/AttributedString.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBSongAudioPane.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/recording/SBCameraRecordSettingsSwitchCell.h"
#include "studio/recording/SBMetronomeController.h"

#include <QLocale>

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Width held back from the table's width when the row text is measured for wrapping.
constexpr double rowTextMargin = 108;
constexpr double rowTextMaximumHeight = 180;
constexpr double rowPadding = 24;
constexpr double minimumRowHeight = 72;
}  // namespace

std::shared_ptr<SBMetronomeSongController> SBMetronomeSongController::create() {
  return std::shared_ptr<SBMetronomeSongController>(new SBMetronomeSongController());
}

SBMetronomeSongController::SBMetronomeSongController() : SBViewController(FromStoryboard{}) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Metronome"))));
  auto close = BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain,
                                        [this](BarButtonItem&) { didPressDoneButton(); });
  close->setAccessibilityLabel(localizedString(QStringLiteral("Close Menu")));
  navigationItem().setLeftBarButtonItem(close);
}

SBMetronomeSongView& SBMetronomeSongController::metronomeSongView() {
  return static_cast<SBMetronomeSongView&>(view());
}

// Works before or after the view loads: the stored pointer is handed over in viewDidLoad, and a
// pane that already exists gets the new one here.
void SBMetronomeSongController::setMetronome(std::weak_ptr<SBMetronome> metronome) {
  metronome_ = std::move(metronome);
  if (const auto pane = metronomeController_.lock()) pane->setMetronomePlayer(metronome_);
}

SBSongAudioPane* SBMetronomeSongController::songController() const {
  // The pane is stored as a plain ViewController, so the result is null both when there is no pane
  // and when the installed one is not an SBSongAudioPane.
  return dynamic_cast<SBSongAudioPane*>(songController_.lock().get());
}

void SBMetronomeSongController::loadView() {
  auto songView = std::make_shared<SBMetronomeSongView>();
  songView->awakeFromNib();
  setView(songView);
}

// The storyboard embeds both panes ("showMetronome", "showSong") when the view loads.
void SBMetronomeSongController::viewDidLoad() {
  SBViewController::viewDidLoad();
  SBMetronomeSongView& songView = metronomeSongView();
  auto metronomePane = SBMetronomeController::create();
  // Set before embedding, because embed asks for the pane's view and the pane should have its
  // metronome by then.
  metronomePane->setMetronomePlayer(metronome_);
  metronomeController_ = metronomePane;
  embed(metronomePane, songView.metronomeContainerView());
  // Both the factory and its result may be null; the song container then stays empty and
  // songController returns null.
  if (const auto factory = SBHostServices::hooks().guideSongPane) {
    if (auto songPane = factory()) {
      songController_ = songPane;
      embed(songPane, songView.songContainerView());
    }
  }
  songView.soundRecordOptions().addAction(ValueChanged, [this](Control&) { didSelectSoundOption(); });
  TableView& table = songView.settingsTableView();
  table.registerCellClass<SBCameraRecordSettingsSwitchCell>();
  table.setDataSource(this);
  table.setDelegate(this);
}

void SBMetronomeSongController::embed(const std::shared_ptr<ViewController>& pane, View& container) {
  // The child relationship is what keeps the pane alive after viewDidLoad, since the members here
  // are weak.
  addChildViewController(pane);
  // Uses the container's bounds, not its frame, because the pane is positioned in the container's
  // own coordinates. The mask then makes it follow later size changes.
  pane->view().setFrame(container.bounds());
  pane->view().setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  container.addSubview(pane->viewPointer());
}

void SBMetronomeSongController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  // Only the song case moves the selection; otherwise the pane shown last stays. No animation, as
  // the screen is just appearing.
  if (SBVocalyneSettings::sharedSettings().musicPlayOnRecord())
    metronomeSongView().showViewWithMode(SBMetronomeSongView::songMode, false);
}

void SBMetronomeSongController::pauseSong() {
  if (SBSongAudioPane* song = songController()) song->pause();
}

void SBMetronomeSongController::pauseMetronome() {
  if (SBMetronomeController* pane = metronomeController()) pane->pause();
}

void SBMetronomeSongController::didSelectSoundOption() {
  const int selected = metronomeSongView().soundRecordOptions().selectedSegmentIndex();
  if (selected == SBMetronomeSongView::metronomeMode) {
    pauseSong();
  } else if (selected == SBMetronomeSongView::songMode) {
    pauseMetronome();
  } else {
    // The settings segment has no preview of its own, so both others are stopped.
    pauseSong();
    pauseMetronome();
  }
  metronomeSongView().showViewWithMode(selected, true);
}

void SBMetronomeSongController::didPressDoneButton() {
  if (metronomeSongDelegate_) metronomeSongDelegate_->sbMetronomeSongControllerDidCancel(*this);
}

void SBMetronomeSongController::didSwitchCountDown(bool on) {
  SBVocalyneSettings::sharedSettings().setUseCountDownTimerForRecord(on);
}

double SBMetronomeSongController::heightForRow(TableView& tableView, const IndexPath&) {
  const AttributedString text(localizedString(SBCameraRecordSettingsSwitchCell::text), sbAppMediumFontWithSize(14),
                              Qt::white);
  // The text wraps within the table width less the margin. A measured height of 60.5 gives 61 + 24
  // = 85, while 34.2 gives 35 + 24 = 59 and is raised to the minimum of 72.
  const QRectF used = text.boundingRect({tableView.bounds().width() - rowTextMargin, rowTextMaximumHeight});
  return std::max(std::ceil(used.height()) + rowPadding, minimumRowHeight);
}

std::shared_ptr<TableViewCell> SBMetronomeSongController::cellForRow(TableView& tableView, const IndexPath&) {
  // The unchecked cast relies on viewDidLoad having registered this cell class.
  auto cell = std::static_pointer_cast<SBCameraRecordSettingsSwitchCell>(
      tableView.dequeueReusableCell(SBCameraRecordSettingsSwitchCell::cellReuseIdentifier));
  Switch& countDown = cell->infoSwitch();
  // Cells are reused, so the action is added only once; a second one would write the setting twice
  // per tap. The switch state is set anew each time from the stored setting.
  if (!countDown.hasActions())
    countDown.addAction(TouchUpInside,
                        [this](Control& sender) { didSwitchCountDown(static_cast<Switch&>(sender).isOn()); });
  countDown.setOn(SBVocalyneSettings::sharedSettings().useCountDownTimerForRecord());
  return cell;
}

#pragma once

#include "platform/ui/lists/TableView.h"
#include "studio/common/SBViewController.h"
#include "studio/recording/SBMetronomeSongView.h"

#include <memory>

class SBMetronome;
class SBMetronomeController;
class SBMetronomeSongController;
class SBSongAudioPane;

class SBMetronomeSongControllerDelegate {
 public:
  virtual ~SBMetronomeSongControllerDelegate() = default;
  // The user closed the screen; the delegate dismisses it.
  virtual void sbMetronomeSongControllerDidCancel(SBMetronomeSongController&) {}
};

// Everything that plays along with a take, in one screen of three panes: the
// metronome, the guide song and the lead count-down setting. It opens on the song
// pane while the song plays during recording; a pane that is left stops its
// preview. Main thread only.
class SBMetronomeSongController : public SBViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  // The screen as the storyboard makes it, with its panes embedded when its view loads.
  static std::shared_ptr<SBMetronomeSongController> create();

  SBMetronomeSongView& metronomeSongView();
  // Non-owning; the delegate outlives the screen or clears itself.
  SBMetronomeSongControllerDelegate* metronomeSongDelegate() const { return metronomeSongDelegate_; }
  void setMetronomeSongDelegate(SBMetronomeSongControllerDelegate* delegate) { metronomeSongDelegate_ = delegate; }
  // The camera screen's metronome, held weakly and handed to the metronome pane.
  void setMetronome(std::weak_ptr<SBMetronome> metronome);
  std::shared_ptr<SBMetronome> metronome() const { return metronome_.lock(); }
  // The embedded panes; the song pane is null when no guide-song pane is installed.
  SBMetronomeController* metronomeController() const { return metronomeController_.lock().get(); }
  SBSongAudioPane* songController() const;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void didSelectSoundOption();
  void didPressDoneButton();
  void didSwitchCountDown(bool on);

  int numberOfSections(platform::ui::TableView&) override { return 1; }
  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

 private:
  SBMetronomeSongController();
  void embed(const std::shared_ptr<platform::ui::ViewController>& pane, platform::ui::View& container);
  void pauseSong();
  void pauseMetronome();

  SBMetronomeSongControllerDelegate* metronomeSongDelegate_ = nullptr;
  std::weak_ptr<SBMetronome> metronome_;
  std::weak_ptr<SBMetronomeController> metronomeController_;
  std::weak_ptr<platform::ui::ViewController> songController_;
};

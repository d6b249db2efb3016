#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/MediaPickerController.h"
#include "studio/common/SBViewController.h"
#include "studio/songs/SBBackgroundAudioScreenInput.h"
#include "studio/songs/SBMusicPreviewSongController.h"
#include "studio/songs/SBSongImporter.h"
#include "studio/songs/SBVocalyneiTunesFileSharingController.h"

#include <QUrl>
#include <QVariantMap>

#include <memory>

class SBVocalyneEditorBackgroundAudioView;

// The editor's background-audio screen: the user picks a song of the music library
// or a file of the shared folder, hears it in the song preview and takes it there;
// the song is imported into files of this screen's own in the share folder (never
// the guide song's) and its record kept while the screen lives. It stores no
// setting and hands nothing back; the editor dismisses it when told it has
// finished. Only the song-use notices of previews this screen opened, and only
// those that carry a file, start an import. Main thread only.
class SBVocalyneEditorBackgroundAudioController : public SBViewController,
                                                  public SBBackgroundAudioScreenInput,
                                                  public SBMusicPreviewSongControllerDelegate,
                                                  public SBVocalyneiTunesFileSharingControllerDelegate,
                                                  public platform::photos::MediaPickerControllerDelegate {
 public:
  static inline const QString showiTunesFileShareSegue = QStringLiteral("showiTunesFileShare");
  // "SBBackgroundAudio.m4a" and "SBBackgroundAudioThumb.png", kept as imported.
  static SBSongImporter::FileNames backgroundAudioFiles();
  // Whether a file opened from another app is audio this app imports, by its
  // extension, whatever its case.
  static bool handleImportAudioURL(const QUrl& url);

  // The screen as the storyboard makes it. `catalogue` null: the shared catalogue client.
  static std::shared_ptr<SBVocalyneEditorBackgroundAudioController> create(QXiTunesMusic* catalogue = nullptr);
  ~SBVocalyneEditorBackgroundAudioController() override;

  // The record of the last import that completed; empty before one and after Delete.
  const QVariantMap& musicDictionary() const { return musicDictionary_; }
  void setAudioDelegate(std::weak_ptr<SBVocalyneEditorBackgroundAudioControllerDelegate> delegate) override {
    audioDelegate_ = std::move(delegate);
  }
  SBVocalyneEditorBackgroundAudioView& backgroundAudioView();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;

  void didPressDoneButton();
  // Offers "My Music" and "iTunes File Sharing"; on a tablet the sheet points at `sender`.
  void didPressSelectSong(platform::ui::View& sender);
  void didRequestDeleteAudio();

  void mediaPickerDidPickMediaItems(platform::photos::MediaPickerController& picker,
                                    const std::vector<platform::photos::MusicItem>& items) override;
  void mediaPickerDidCancel(platform::photos::MediaPickerController& picker) override;
  void sbMusicPreviewSongControllerDidCancel(SBMusicPreviewSongController& preview) override;
  void sbVocalyneiTunesFileSharingControllerDidCancel(SBVocalyneiTunesFileSharingController& list) override;
  void didPickSongForUse(const platform::foundation::Notification& notification);

  // Starts importing a song-use request that carries its "metadata", unless an
  // import is running.
  void importNewSongWithInfo(const QVariantMap& info);
  void handleNewMusic();
  void setupAudioDisplayWithDictionary();

 private:
  explicit SBVocalyneEditorBackgroundAudioController(QXiTunesMusic* catalogue);
  void presentMusicPicker();
  void finishImport(const std::optional<QVariantMap>& record);
  void removeImportedFiles() const;
  // Whether `sender` is a screen shown above this one, which is where every preview
  // this screen opens (itself or through the shared-folder list) lives.
  bool isPresentedAbove(const void* sender) const;
  void dismissPresented();

  std::weak_ptr<SBVocalyneEditorBackgroundAudioControllerDelegate> audioDelegate_;
  QVariantMap musicDictionary_;
  std::shared_ptr<SBVocalyneEditorBackgroundAudioView> backgroundAudioView_;
  SBSongImporter importer_;
  platform::foundation::Observation songUseObserver_;
};

#pragma once

#include "platform/ui/lists/TableView.h"
#include "studio/common/SBViewController.h"
#include "studio/songs/SBMusicPreviewSongController.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <memory>

class SBVocalyneiTunesFileSharingController;
class SBVocalyneiTunesFileSharingView;

// Told that the user closed the shared-folder list; the receiver dismisses it. Main thread.
class SBVocalyneiTunesFileSharingControllerDelegate {
 public:
  virtual ~SBVocalyneiTunesFileSharingControllerDelegate() = default;
  virtual void sbVocalyneiTunesFileSharingControllerDidCancel(SBVocalyneiTunesFileSharingController&) {}
};

// The audio files of the shared Documents folder and its subfolders, in the order
// the folder walk finds them, each under its name and the date it last changed. A
// chosen file opens in the song preview with its trim controls; taking it there
// posts the song-use notice, which the screen that opened this list acts on. The
// folder is read once, when the list is made. Only regular files inside the folder
// are listed: a link is followed only when it ends inside the folder. Main thread only.
class SBVocalyneiTunesFileSharingController : public SBViewController,
                                              public platform::ui::TableViewDataSource,
                                              public platform::ui::TableViewDelegate,
                                              public SBMusicPreviewSongControllerDelegate {
 public:
  static inline const QString showiTunesFileShareInfoSegue = QStringLiteral("showiTunesFileShareInfo");
  static constexpr double rowHeight = 50;
  // Extensions of the files listed, compared without regard to case.
  static const QStringList& audioFileExtensions();

  // The list as the storyboard makes it, with the share folder already read.
  static std::shared_ptr<SBVocalyneiTunesFileSharingController> create();

  void setITunesFileSharingDelegate(std::weak_ptr<SBVocalyneiTunesFileSharingControllerDelegate> delegate) {
    iTunesFileSharingDelegate_ = std::move(delegate);
  }
  // The files found, relative to the share folder; empty when none was.
  const QStringList& fileArray() const { return fileArray_; }
  SBVocalyneiTunesFileSharingView& iTunesView();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  void didPressDoneButton();
  void didSelectLearnMore();
  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;
  void presentMusicPreviewForFileURL(const QUrl& fileURL);
  void sbMusicPreviewSongControllerDidCancel(SBMusicPreviewSongController& preview) override;

  // The audio files below `path` (see getFilesForDirectoryAndSubdirectoriesAtPath).
  static QStringList getAudioFilesForDirectoryAtPath(const QString& path);
  // The regular files below `path`, hidden ones too, whose extension is one of
  // `extensions`, as paths relative to `path` in the walk's order; subfolders are
  // entered but links to folders are not, and a link to a file counts only when it
  // ends inside `path`. Empty when there are none or the folder cannot be read.
  static QStringList getFilesForDirectoryAndSubdirectoriesAtPath(const QString& path, const QStringList& extensions);
  // Null when the date cannot be read.
  static QDateTime modificationDateForFileAtPath(const QString& path);
  static QDateTime creationDateForFileAtPath(const QString& path);

 private:
  SBVocalyneiTunesFileSharingController();
  QString sharedFolderPath() const;

  std::weak_ptr<SBVocalyneiTunesFileSharingControllerDelegate> iTunesFileSharingDelegate_;
  QStringList fileArray_;
  std::shared_ptr<SBVocalyneiTunesFileSharingView> iTunesView_;
};

#pragma once

#include "SonbrixKit/feed/SBPostSheetViewModel.h"
#include "platform/reactive/Signal.h"

class SBMediaPost;

// The promote menu of a post: add it to the user's playlist, promote it (or stop
// the user's promotion), share it, and save its video when it is the user's own or
// one the user collaborated on.
class SBPostPromoteViewModel : public SBPostSheetViewModel {
 public:
  static inline const QString saveToPhotoLibraryNotification =
      QStringLiteral("com.sonbrix.sbSonbrixkSaveToPhotoLibraryItemNotification");
  static inline const QString didAddPlaylistItemNotification =
      QStringLiteral("com.sonbrix.sbSonbrixkDidAddPlaylistItemNotification");

  // Puts a post first in the signed-in user's playlist: a value once added, an
  // error with a description on failure. The radio installs it at start; without
  // it the playlist entry adds nothing.
  using PlaylistInsert = std::function<platform::reactive::Signal(const std::shared_ptr<SBMediaPost>& post)>;
  static void installPlaylistInsert(PlaylistInsert insert);

  using SBPostSheetViewModel::SBPostSheetViewModel;

  bool showAddToPlaylistPost() const { return showAddToPlaylistPost_; }
  void setShowAddToPlaylistPost(bool show) { showAddToPlaylistPost_ = show; }

  std::vector<Entry> entries() override;

 private:
  void promoteOrStop();
  void addToPlaylist();

  bool showAddToPlaylistPost_ = false;
};

#pragma once

#include "studio/common/SBHostServices.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SBContent;
class SBSession;
class SBTask;
class SBVocalyneAsset;
class SBVocalyneProjectMenuController;

// Reopening a posted project on the start menu: a collaborate or import request
// fetches the post, its app data is checked, the user confirms replacing a working
// project, and the project is rebuilt beside the working one from the post's video
// and audio data. Only a rebuild that succeeded replaces the working project, takes
// the post's length, ratio and metronome into the settings, counts a started project
// and opens the editor; anything else leaves the working project as it was and shows
// an error. Touches are ignored while the rebuild runs and always come back at its
// end. One reopening at a time; main thread.
class SBVocalyneProjectReopen : public std::enable_shared_from_this<SBVocalyneProjectReopen> {
 public:
  // The running service session; none before one is installed.
  using SessionSource = std::function<std::shared_ptr<SBSession>()>;

  static std::shared_ptr<SBVocalyneProjectReopen> create(SessionSource session);
  // Makes this the start menu's collaborate and import requests.
  void installInto(SBHostServices::Hooks& hooks);

  void handleURLCollabRequestWithItemID(SBVocalyneProjectMenuController& menu, const QString& postID);
  void handleImportMediaRequestWithItemID(SBVocalyneProjectMenuController& menu, const QString& postID);
  // The app data of a post, with its video and image addresses: checked, confirmed, rebuilt.
  void validateEditDictionaryForItem(SBVocalyneProjectMenuController& menu, const QVariantMap& item);

  // A fetch still running stops with its reopen: the fetch's task holds itself until
  // the service answers, which may be never.
  ~SBVocalyneProjectReopen();

 private:
  explicit SBVocalyneProjectReopen(SessionSource session);
  void fetch(SBVocalyneProjectMenuController& menu, const QString& postID, bool collaborate);
  void fetched(const std::shared_ptr<SBContent>& content, bool collaborate);
  void handleEditProjectWithDictionary(const QVariantMap& item, const QUrl& audioURL);
  std::optional<QVariantMap> collaborationMetadata(const QVariantMap& item) const;
  void rebuildEnded(const std::shared_ptr<SBVocalyneAsset>& project, const QVariantMap& item,
                    const std::optional<QVariantMap>& collaboration);
  void takeOver(const std::shared_ptr<SBVocalyneAsset>& project, const QVariantMap& item,
                const std::optional<QVariantMap>& collaboration);
  void openEditor();
  void fail(const QString& title);
  std::shared_ptr<SBVocalyneProjectMenuController> menu() const;

  SessionSource session_;
  std::weak_ptr<SBVocalyneProjectMenuController> menu_;
  std::shared_ptr<SBContent> videoContent_;
  std::shared_ptr<SBTask> task_;
  // The working project when the rebuild started; it goes once the new one is there.
  std::weak_ptr<SBVocalyneAsset> replaced_;
};

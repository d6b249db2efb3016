#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "studio/common/SBHostServices.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class SBSessionModel;
class SBSettings;
class SBShareSonbrixViewModel;
class SBVideoContent;
class SBVocalyneProjectMenuController;
class SBVocalyneVideoView;

// Keeping an unfinished working project for later: the start menu's save renders it
// without the watermark, uploads it to the user's profile as a private post whose app
// data is the project's collaboration metadata and whose app-data file is its clips'
// audio, and on success discards it and opens the layout picker. Any failure or
// cancel leaves the working project as it was. The start menu shows the progress on
// its project card; its left bar item cancels the render and is ignored during the
// upload. One save at a time; main thread.
class SBVocalyneEditLaterSave : public std::enable_shared_from_this<SBVocalyneEditLaterSave> {
 public:
  // A session model of the signed-in session, made for each save.
  using SessionModelSource = std::function<std::shared_ptr<SBSessionModel>()>;

  static std::shared_ptr<SBVocalyneEditLaterSave> create(SessionModelSource sessionModel, const SBSettings& settings);
  // Makes this the start menu's save and its render cancel.
  void installInto(SBHostServices::Hooks& hooks);

  void start(SBVocalyneProjectMenuController& menu);
  void cancelRender();

  const std::shared_ptr<SBVideoContent>& content() const { return content_; }
  const QUrl& renderedUploadLinkURL() const { return renderedUploadLinkURL_; }
  const QString& renderedPostID() const { return renderedPostID_; }

 private:
  SBVocalyneEditLaterSave(SessionModelSource sessionModel, const SBSettings& settings);
  void setupDefaultSBContent(SBVocalyneProjectMenuController& menu);
  void startRender(SBVocalyneProjectMenuController& menu);
  void renderEnded(SBVocalyneProjectMenuController& menu, const QImage& poster, const QVariantMap& metadata,
                   const QVariantMap& replayGain);
  void fillContent(const QVariantMap& metadata, const QVariantMap& replayGain);
  void startUpload(SBVocalyneProjectMenuController& menu);
  void uploadSucceeded(SBVocalyneProjectMenuController& menu, const QUrl& pageUrl, const QString& postID);
  void beginNewProject(SBVocalyneProjectMenuController& menu);
  void endRoad(SBVocalyneProjectMenuController& menu);
  void dropRender();

  SessionModelSource sessionModel_;
  const SBSettings& settings_;
  std::weak_ptr<SBVocalyneProjectMenuController> menu_;
  std::shared_ptr<SBVideoContent> content_;
  std::shared_ptr<SBShareSonbrixViewModel> viewModel_;
  platform::foundation::Observation progressObservation_;
  std::shared_ptr<SBVocalyneVideoView> render_;
  QUrl renderedUploadLinkURL_;
  QString renderedPostID_;
};

#pragma once

#include "platform/foundation/Error.h"
#include "studio/project/SBCollaborationMetadata.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

// Rebuilds a posted project on this device: downloads its video and audio data,
// creates the project and its clips from the checked metadata, cuts the audio data
// into the clips' files and brings their audio up to date. It lives, on the main
// thread, until its one final report: (project, 1) or, on any failure, (none, 1)
// with the half-built project and the downloads gone.
class SBCollaborationReader : public std::enable_shared_from_this<SBCollaborationReader> {
 public:
  static inline const QString videoDownloadName = QStringLiteral("SBVocalyneAssetVideo.mp4");
  static inline const QString audioDownloadName = QStringLiteral("SBVocalyneAssetAudio.dat");

  static void read(const QVariantMap& metadata, const std::optional<QVariantMap>& collaboration,
                   const QUrl& audioDataURL, SBVocalyneAsset::AssetCompletion completion);

  SBCollaborationReader(SBCollaborationMetadata metadata, std::optional<QVariantMap> collaboration, QUrl audioDataURL,
                        SBVocalyneAsset::AssetCompletion completion);

 private:
  void downloadVideo();
  void downloadAudio();
  void build();
  bool createProject(platform::foundation::Error* error);
  void placeClips();
  void addMissingCells();
  void takePoster();
  void placeAudio();
  void takeAudio(const QList<QString>& slices);
  void bringAudioUpToDate();
  void fail(const platform::foundation::Error& error);
  void report(double progress);
  void removeDownloads() const;

  const SBCollaborationMetadata metadata_;
  const std::optional<QVariantMap> collaboration_;
  const QUrl audioDataURL_;
  SBVocalyneAsset::AssetCompletion completion_;
  const QString videoDownload_;
  const QString audioDownload_;
  std::shared_ptr<SBVocalyneAsset> project_;
  // The clip made from each metadata clip, in metadata order; none for one left out.
  QList<std::shared_ptr<SBClipAsset>> clips_;
  double videoDuration_ = 0;
  double reported_ = 0;
};

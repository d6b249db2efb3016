#pragma once

#include "platform/foundation/Error.h"
#include "studio/preview/SBPreviewPlayerLoading.h"

#include <QList>
#include <QRectF>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SBClipAsset;
class SBVocalyneAsset;

// Builds the editor's preview players for the working project: the project
// preview (every clip's sound, live effects where the machine has room) and
// the confirmation preview of a take just recorded. Decides which file each
// clip plays and writes its audio entry. Main thread.
class SBPreviewPlayerBuilder {
 public:
  // Makes a new, unloaded preview view of the given frame. The maker keeps the view
  // until the completion hands it over: the builder holds it only weakly, so a view
  // let go while it loads is freed with its player and never completes.
  using ViewFactory = std::function<std::shared_ptr<SBPreviewPlayerLoading>(const QRectF& frame)>;
  // (the view, an error when there was nothing to play).
  using Completion =
      std::function<void(std::shared_ptr<SBPreviewPlayerLoading>, const std::optional<platform::foundation::Error>&)>;
  static inline const QString errorDomain = QStringLiteral("co.sonbrix.vocalyne");
  // Marks, in an audio entry, the take being recorded or reviewed.
  static inline const QString recordingSpotIDKey = QStringLiteral("recordingSpotID");

  SBPreviewPlayerBuilder(std::shared_ptr<SBVocalyneAsset> project, ViewFactory viewFactory);

  void createPreviewPlayerWithLoop(bool loop, bool audioMix, Completion completion);
  void createPreviewPlayerWithRecordingMetadata(const QVariantMap& metadata, Completion completion);

  // One entry per clip in spot order. With `audioMix`, the live chain goes to
  // every clip on a capable device and to the first recorded clip elsewhere;
  // the others play their rendered files with volume only.
  static QVariantList previewAudioEntries(const QList<std::shared_ptr<SBClipAsset>>& clips, bool audioMix,
                                          bool capableDevice);
  // One clip's entry: with `live` its whole effect chain runs on its unprocessed
  // stereo file; without, its rendered file plays at its volume.
  static QVariantMap clipAudioEntry(const SBClipAsset& clip, bool live);
  // The confirmation's entries: the new take first ("recordingGrid" 2), the
  // cell's earlier take when the take is appended (1), then the other clips (0).
  static QVariantList recordingAudioEntries(const QList<std::shared_ptr<SBClipAsset>>& clips,
                                            const QVariantMap& metadata);

  // A large wide-screen or Plus-size device, or a machine with room for heavy real-time work.
  static bool isCapableDevice();

 private:
  void fail(Completion completion) const;

  std::shared_ptr<SBVocalyneAsset> project_;
  ViewFactory viewFactory_;
};

#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "studio/editor/SBShareFunnelTracker.h"

#include <QString>
#include <QUrl>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace platform::foundation {
struct Error;
}

class SBViewController;
class SBVocalyneVideoView;

// The audio-only export of the working project that the sound panel and the editor's
// get-audio-file overlay offer: the "Choose Format" sheet, a render of one of three
// files into the share folder, the system share sheet and the "SharedProject" report.
// A file already rendered is shared again without a render while what it was rendered
// from is unchanged: the takes for the zip, and also the clips' sound for the mixes.
//
// The screen says where progress shows and where sheets point. A render keeps the
// export alive until it ends; the screen is held weakly, so a render that ends after
// its screen has gone or left the window hides its progress and presents nothing.
// Main thread only; the renders report on the main queue.
class SBAudioFileExport : public std::enable_shared_from_this<SBAudioFileExport> {
 public:
  enum FileType { MultitrackFileType = 0, LosslessFileType = 1, NormalFileType = 2 };
  static constexpr int fileTypeCount = 3;
  enum class Outcome { Cancelled, Failed, Finished };
  using Completion = std::function<void()>;

  // How one screen shows the export. Every callback but `play` is required.
  struct Screen {
    // Presents the sheets and the failure alert.
    std::weak_ptr<SBViewController> controller;
    // Where the format and share sheets point on a tablet.
    std::function<platform::ui::PopoverAnchor()> formatSheetAnchor;
    std::function<platform::ui::PopoverAnchor()> shareSheetAnchor;
    // The composition view that renders; null when it is gone.
    std::function<SBVocalyneVideoView*()> compositionView;
    // Shows the progress at 0 and calls `shown` once it is on screen.
    std::function<void(Completion shown)> showProgress;
    std::function<void(double progress)> setProgress;
    // Hides the progress and calls `hidden` once it has gone.
    std::function<void(Outcome outcome, Completion hidden)> hideProgress;
    // Plays a file rendered for listening; empty when the screen does not listen.
    std::function<void(const QUrl& file)> play;
  };

  static std::shared_ptr<SBAudioFileExport> create(Screen screen, SBShareFunnelTracker tracker);

  // "SBVocalyneAudioMutitrack.zip", "SBVocalyneAudioLossless.m4a", "SBVocalyneAudioFile.m4a".
  static QString fileName(int fileType);
  // What the share event reports as "audioProjectType": "LosslessMulti", "Lossless", "Normal".
  static QString audioTypeName(int fileType);
  // The file's place in the share folder; empty when there is no share folder.
  static QUrl destinationURL(int fileType);

  // The format sheet; a format chosen is rendered or shared again, not listened to.
  void showAudioFileOptions();
  // Shares the file of `fileType` (0 to 2), rendering it first unless a file kept from
  // an earlier render is still current; listening always renders, then plays. A render
  // asked for while one runs is dropped.
  void renderAudioForListen(bool listen, int fileType);
  // Stops the running render; its end presents and reports nothing and keeps no file.
  void cancel();
  bool didPressCancel() const { return didPressCancel_; }
  bool isRendering() const { return rendering_; }
  void shareAudioWithLink(const QUrl& file);

  // The files kept from finished renders; empty when none is kept.
  QUrl renderedDocumentAudioLosslessMutiFileURL() const { return kept_[MultitrackFileType].file; }
  QUrl renderedDocumentAudioLosslessFileURL() const { return kept_[LosslessFileType].file; }
  QUrl renderedDocumentAudioFileURL() const { return kept_[NormalFileType].file; }
  void forgetRenderedFile(int fileType);
  // Removes the two single-file exports from the share folder and forgets them.
  void cleanAudioFiles();

 private:
  struct KeptFile {
    QUrl file;
    QVariantList sound;  // what it was rendered from
  };

  SBAudioFileExport(Screen screen, SBShareFunnelTracker tracker);
  // What a file of that type is rendered from: the takes, and for the mixes the
  // composite and every clip sound value.
  static QVariantList projectSound(int fileType);
  bool isKeptFileCurrent(int fileType) const;
  bool isTablet() const;
  void startRender(bool listen, int fileType, const QUrl& destination);
  void renderDidReport(bool listen, int fileType, const QUrl& destination,
                       const std::optional<platform::foundation::Error>& error, double progress);
  void renderDidEnd(Outcome outcome, bool listen, int fileType, const QUrl& destination);
  // The screen while it is on screen; null otherwise.
  std::shared_ptr<SBViewController> presentingScreen() const;
  void trackAudioShare(int fileType, bool shared, const QString& reason) const;

  Screen screen_;
  SBShareFunnelTracker tracker_;
  std::array<KeptFile, fileTypeCount> kept_;
  bool didPressCancel_ = false;
  bool rendering_ = false;
};

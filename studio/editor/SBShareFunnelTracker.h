#pragma once

#include <QString>

#include <functional>
#include <memory>

class SBVocalyneAsset;
class SBVocalyneVideoView;

// The one "SharedProject" event every screen that shares the working project sends,
// finished or failed, and the count of shared projects kept in the settings. A
// screen keeps one tracker and supplies only what is its own: its share context and
// its composition view. Everything else is read, at the moment of the report, from
// the working project and the settings. Main thread only.
class SBShareFunnelTracker {
 public:
  // What the reporting screen says about the share, beside the share itself.
  struct ShareContext {
    bool loggedIn = false;
    QString collabSend;       // "YES" or "NO"
    QString shareOptionMode;  // "localDeviceOnly", "Public", "Private" or "Collab"
    QString actualPostID;     // null: the event carries no "ActualPostID"

    // The editor screen and the sign-in-before-share screen.
    static ShareContext localDevice();
    // The sound panel's audio-only export: whether the service has a signed-in user.
    static ShareContext soundPanel();
    // The share-destination grid: its send mode, its share mode (2 collaboration,
    // 1 private, else public) and the uploaded post's id (empty when none was made).
    static ShareContext shareGrid(bool sendMode, int shareMode, const QString& uploadedPostID);
  };
  using ContextSource = std::function<ShareContext()>;
  // The screen's composition view, whose watermark the event describes; null when it
  // has none, which reports no watermark.
  using CompositionViewSource = std::function<const SBVocalyneVideoView*()>;

  // The longest "Reason" the event carries; longer failure texts are cut.
  static constexpr int maximumReasonLength = 256;

  SBShareFunnelTracker(ContextSource context, CompositionViewSource compositionView);

  // `sucessfulPost` is "YES" or "NO" (null counts as "NO"); `error` is the failure
  // text or null. Also sends the "projectsShared" user property; the stored count
  // is left alone.
  void trackShareFunnelWithDestination(const QString& destination, bool isAudioProject, const QString& audioType,
                                       const QString& sucessfulPost, const QString& error) const;
  void trackShareFunnelWithDestination(const QString& destination, const QString& sucessfulPost,
                                       const QString& error) const;
  // The backing song, from the settings while it plays during recording, else from
  // the project: "isPreviewTrack", "isRealTrack" or "NoMusic"; its track name,
  // "Unknown" when it has none, or "NoMusic".
  QString sonbrixMusicType() const;
  QString musicSongName() const;
  // One more shared project in the settings; called after a completed share.
  static void trackShareCount();

 private:
  ContextSource context_;
  CompositionViewSource compositionView_;
};

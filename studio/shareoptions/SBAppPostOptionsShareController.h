#pragma once

#include "platform/foundation/Error.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/common/SBViewController.h"
#include "studio/editor/SBShareFunnelTracker.h"
#include "studio/share/SBAppLoginWithShareControllerDelegate.h"
#include "studio/share/SBAppShareConnectDelegate.h"
#include "studio/share/SBShareOptionsScreenInput.h"
#include "studio/shareoptions/SBAudioFileOffer.h"

#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SBAppPostOptionsShareView;
class SBMusicAudioPlayer;
class SBVideoContent;
class SBVocalyneVideoView;

// The share-destination grid: where the finished project goes (the service, an
// outside app, mail, a message, the photo library or the share sheet). A choice runs
// the destination's checks, renders the project into the share folder when the
// destination needs a file that is not there yet, posts it to the service for a
// signed-in user, and hands the file or the post's link to the destination.
//
// Embedded in the post screen (signed in), or opened alone by the editor for a user
// without an account, where nothing is uploaded and the service tile asks to sign in.
// Rendered files, the post's link and id are kept for the grid's life and reused by
// later choices. Main thread only.
class SBAppPostOptionsShareController : public SBViewController,
                                        public SBShareOptionsScreenInput,
                                        public SBAppShareConnectDelegate,
                                        public SBAppLoginWithShareControllerDelegate,
                                        public platform::ui::CollectionViewDataSource,
                                        public platform::ui::CollectionViewDelegate {
 public:
  using Completion = std::function<void()>;
  // Share-folder files of the grid's renders.
  static inline const QString shareVideoFileName = QStringLiteral("SBVocalyneVideo.mp4");
  static inline const QString shareThumbFileName = QStringLiteral("SBVocalyneVideoImage.jpg");
  static inline const QString shareAudioDataFileName = QStringLiteral("SBVocalyneVideoAudio.dat");
  static inline const QString fullHDFileName = QStringLiteral("SBVocalyneVideo1080HD.mp4");
  static inline const QString socialFileName = QStringLiteral("SBVocalyneVideoIGUpload.mp4");
  static inline const QString reelsFileName = QStringLiteral("SBVocalyneVideoReelsUpload.mp4");
  static inline const QString cameraRollFileName = QStringLiteral("SBVocalyneVideoHD.mp4");
  // Larger files may not go through by mail: 25 MiB.
  static constexpr qint64 mailAttachmentLimit = 26214400;
  enum RenderType { OneStageRender = 0, FullHDRender = 1 };

  static std::shared_ptr<SBAppPostOptionsShareController> create();
  ~SBAppPostOptionsShareController() override;

  // What the opener sets.
  void setShareDelegate(std::weak_ptr<SBAppPostOptionsShareControllerDelegate> delegate) override;
  void setHandleNonSignedInShare(bool nonSignedIn) override;
  void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) override;
  // The post screen's upload record, its tagged song and its caption (copied to the
  // clipboard for the apps that take the video without it).
  void setVideoContent(std::shared_ptr<SBVideoContent> content) { videoContent_ = std::move(content); }
  void setMusicTaggedDictionary(const QVariantMap& song) { musicTaggedDictionary_ = song; }
  const QString& captionPostString() const { return captionPostString_; }
  void setCaptionPostString(const QString& caption) { captionPostString_ = caption; }
  // 0 public, 1 private, 2 a collaboration sent to others (its own destinations).
  void setShareOptionMode(int64_t mode);
  // What the post screen reads.
  int64_t currentSharedType() const { return currentSharingType_; }
  platform::ui::CollectionView& optionCollectionView();
  QVariant collaborativeMetaData() const;
  QString metaCollabPostID() const;

  bool handleNonSignedInShare() const { return handleNonSignedInShare_; }
  bool inSendMode() const { return inSendMode_; }
  bool linkMode() const { return linkMode_; }
  void setLinkMode(bool linkMode) { linkMode_ = linkMode; }
  const std::vector<int64_t>& shareTypeArray() const { return shareTypeArray_; }
  int renderType() const { return renderType_; }
  bool uploadingSonbrixPost() const { return uploadingSonbrixPost_; }
  const QUrl& renderedDocumentVideoURL() const { return renderedDocumentVideoURL_; }
  const QUrl& renderedDocument1080VideoURL() const { return renderedDocument1080VideoURL_; }
  const QUrl& renderedDocumentThumbURL() const { return renderedDocumentThumbURL_; }
  const QUrl& renderedUploadLinkURL() const { return renderedUploadLinkURL_; }
  const QUrl& renderedDirectUploadLinkURL() const { return renderedDirectUploadLinkURL_; }
  const QString& renderedPostID() const { return renderedPostID_; }
  SBAppPostOptionsShareView& mainShareView();
  SBAudioFileExport& audioFileExport() const { return audioOffer_->audioFileExport(); }
  // The offer's player of the rendered mix.
  SBAudioPreviewPlayer& audioPreview() const { return audioOffer_->audioPreview(); }

  // What a render of `renderType` shows for the progress `x` of its share video:
  // the second half after a 1080p first stage.
  static double displayedRenderProgress(int renderType, double x);
  // What the 1080p first stage of a two-stage render shows for its progress `x`: the first half.
  static double displayedFirstStageProgress(double x);
  // Whether a file is too large for a mail attachment; an unreadable one is not.
  static bool isLargeSizeVideoForMailAttachmentAtPath(const QString& path);
  // The menu name the analytics report for a share type; empty for none.
  static QString getMenuDisplayStringForDestination(int64_t shareType);
  static QUrl shareFolderFile(const QString& name);

  void setupSharingArray();
  // Runs the chosen destination's checks and share; `cellFrame` anchors the sheets.
  void selectDestination(int64_t shareType, const QRectF& cellFrame = {});
  // Resumes the destination that waited for photo-library access.
  void completeSaveToDevice();
  // Renders for `destination` (and, signed in, posts to the service); `completion`
  // runs once, on success only, after the progress overlay has gone.
  void renderVideoForDestination(int64_t destination, Completion completion);
  void didPressCancelRender();
  void didPressCancelAudioRender();
  // The app data that rides on the post; empty when there is nothing to send.
  QVariantMap getDictionaryForUpload() const;
  void presentRenderOptionsFromFrame(const QRectF& frame);
  void handleRenderActionOption();
  void handleDirectVideoToSocialShare();
  // The share-again layout, once the project has been shared.
  void computeLayoutForShareViewVertical();
  void computeLayoutForShareViewDirectVideo();
  // The close button: the after-share prompts first, then the grid goes.
  void didPressDoneButton();
  // Closes the grid, or the post screen that embeds it, then runs `then`.
  void closeGrid(Completion then = {});

  // Destination handlers.
  void handleInstagramShare();
  void handleFacebookReelsShare();
  void handleFacebookShare();
  void handleFacebookMessengerShare();
  void handleTwitterShare();
  void handleYouTubeShareWithURL(const QUrl& video);
  // YouTube and the photo library hand on the same file for the chosen quality: the
  // 1080p render, or the share video made again at 1280x720 (a square project 720x720),
  // the size the editor's and the sign-in screen's "720p Video" make. `then` gets it.
  void handleYouTubeShare();
  void renderChosenVideoFile(std::function<void(QUrl)> then);
  void handleWhatsAppShare();
  void handleLineShare();
  void handleSaveToCameraRoll();
  void handleEmailShare();
  void handleEmailShareWithFileURL(const QUrl& video);
  void handleMoreEmailShare();
  void handleSMSShare();
  void handleSMSShareWithFileURL(const QUrl& video);
  void handleMoreShare();

  // Collection.
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  std::optional<QMarginsF> insetForSection(platform::ui::CollectionView& collectionView, int section) override;

  // Share connector outcomes.
  void didFinishSharingWithSBShareConnect(SBAppShareConnect& connect, int64_t shareType) override;
  void didCancelSharingWithSBShareConnect(SBAppShareConnect& connect, int64_t shareType) override;
  void didFailSharingWithSBShareConnect(SBAppShareConnect& connect, int64_t shareType,
                                        const platform::foundation::Error& error) override;
  // The sign-in screen the service tile opened.
  void sbAppLoginWithShareControllerDidLogin(platform::ui::ViewController& screen) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  SBAppPostOptionsShareController();

  std::shared_ptr<SBAppPostOptionsShareControllerDelegate> shareDelegate() const { return shareDelegate_.lock(); }
  std::weak_ptr<SBAppPostOptionsShareController> weakSelf();
  // The sheet shown over the grid: pushed on a stack or embedded, the grid presents
  // through the screen that holds it.
  platform::ui::ViewController* sheetOverGrid() const;
  // Without an account: the audio offer comes up once a file went somewhere, its header
  // saying what happened (`what`, such as "Saved to ~/Documents").
  void showDirectVideoOutcome(const QString& what);
  // What the share sheet's `activityType` did with the video, told in the badge and the offer.
  void showSheetOutcome(const QString& activityType);
  // Fades the audio-file offer in above the grid moved down for sharing again, then
  // runs `afterFade` while the grid still lives.
  void revealAudioOffer(std::function<void(SBAppPostOptionsShareController&)> afterFade);
  bool isTablet() const;
  bool canOutput1080p() const;
  bool internetIsConnected() const;
  bool canOpen(const QString& url) const;
  static void openURL(const QString& url);
  // Whether this machine opens the destination's own app; without it (a desktop) the
  // destination's web page takes the file or the link.
  bool hasAppFor(int64_t shareType) const;
  // Runs `handler` at once when the project's link (or, without an account, a
  // direct-share file) is there, else after a render for `shareType`.
  void whenReady(int64_t shareType, bool acceptsDirectFile, Completion handler);
  void requestPhotoAccess();
  QRectF frameOfDestination(int64_t shareType) const;

  // Render for a destination.
  void startShareVideoRender(int64_t destination, Completion completion);
  void shareVideoRenderDidReport(int64_t destination, const Completion& completion,
                                 const std::weak_ptr<SBAppPostOptionsShareControllerDelegate>& uploader,
                                 const QImage& poster, const std::optional<QVariantMap>& metadata,
                                 const std::optional<QVariantMap>& loudness,
                                 const std::optional<platform::foundation::Error>& error, double progress);
  void handOffUpload(const std::shared_ptr<SBAppPostOptionsShareControllerDelegate>& delegate,
                     const QVariantMap& loudness, Completion completion);
  void uploadDidReport(const QString& status, const std::shared_ptr<SBSharedResult>& result, double progress,
                       const Completion& completion);
  void fillVideoContent(const QVariantMap& loudness);
  void renderDidFail(const QString& destination, const QString& reason);
  void endRenderAfterCancel(int64_t destination);
  void hideProgress(Completion then);
  void render1080pOnly();

  // Handlers' shared steps.
  void beginSavingOverlay(Completion shown);
  void renderSocialFile(const QString& fileName, const QString& failureDestination, std::function<void(QUrl)> then);
  void saveToLibrary(const QUrl& video, std::function<void(bool saved, QString identifier)> then);
  void endSavingOverlay(Completion hidden);
  void saveForApp(const QUrl& video, const QString& title, const QString& message, const QString& link,
                  const QString& reported);
  void presentNotice(const QString& title, const QString& message, Completion ok);
  void handOnDirectFile(const QUrl& file);
  // The file for the current destination goes into the exports folder, its web page
  // opens beside the file shown in its folder, and a notice says where the file is,
  // followed by `note` when there is one.
  void handOffToWebPage(const QUrl& file, const QString& note = {});
  void copyCaptionToClipboard() const;
  static void clearReelsVideoFromClipboardLater();
  void presentShareSheet(const QVariant& item, std::function<void(const QString&, bool)> completed);
  void handleAttachVideoAndEmailForVideoURL(const QUrl& video);
  void confirmLargeAttachment(const QUrl& video, Completion proceed);

  // Funnel.
  void trackShareFunnel(const QString& destination, const QString& success, const QString& error = {}) const;
  void trackShareCount() const;
  void trackTapRenderForDestination(int64_t shareType) const;
  void trackTapCancelRenderForDestination(int64_t shareType) const;

  // Closing prompts.
  void checkReferFriend();
  void showInvitation(const QString& title, const QString& message, const QUrl& link);
  void openApplicationWithLink(const QUrl& link);
  void setCloseButton();

  std::weak_ptr<SBAppPostOptionsShareControllerDelegate> shareDelegate_;
  std::weak_ptr<SBVocalyneVideoView> vocalyneVideoView_;
  std::shared_ptr<SBAppPostOptionsShareView> mainShareView_;
  std::shared_ptr<SBVideoContent> videoContent_;
  std::shared_ptr<SBAudioFileOffer> audioOffer_;
  SBShareFunnelTracker tracker_;
  QVariantMap musicTaggedDictionary_;
  QString captionPostString_;
  std::vector<int64_t> shareTypeArray_;
  bool handleNonSignedInShare_ = false;
  bool inSendMode_ = false;
  int64_t shareModeCheck_ = 0;
  bool linkMode_ = true;
  int renderType_ = OneStageRender;
  int64_t currentSharingType_ = -1;
  bool didPressCancel_ = false;
  bool uploadingSonbrixPost_ = false;
  QUrl renderedDocumentVideoURL_;
  QUrl renderedDocument1080VideoURL_;
  QUrl renderedDocumentThumbURL_;
  QUrl renderedDocumentAudioURL_;
  QUrl renderedUploadLinkURL_;
  QUrl renderedDirectUploadLinkURL_;
  QString renderedPostID_;
  QVariantMap renderedMetaData_;
};

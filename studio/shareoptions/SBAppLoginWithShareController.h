#pragma once

#include "platform/foundation/Error.h"
#include "studio/common/SBViewController.h"
#include "studio/editor/SBShareFunnelTracker.h"
#include "studio/share/SBLoginWithShareScreenInput.h"

#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SBAppLoginShareControl;
class SBAppPostShareAudioFileView;
class SBAudioFileOffer;
class SBShareOptionProgressPanel;
struct SBSonbrixLoginResult;
class SBUserLoginController;

// The screen a signed-out person meets on the way to sharing or keeping a project
// through the service: the service library's sign-in page fills it, and, when the
// editor opens it, "Skip & Save" renders the project as an MP4 file (1080p or 720p)
// into the photo library without an account, after which the project's audio files
// are offered. After a sign-in the screen goes and then tells its opener; any other
// ending only closes it. Main thread only.
class SBAppLoginWithShareController : public SBViewController, public SBLoginWithShareScreenInput {
 public:
  static inline const QString hdVideoFileName = QStringLiteral("SBVocalyneVideoHD.mp4");
  static inline const QString fullHDVideoFileName = QStringLiteral("SBVocalyneVideo1080HD.mp4");
  enum RenderType { HDRender = 0, FullHDRender = 1 };

  static std::shared_ptr<SBAppLoginWithShareController> create();

  void setLoginDelegate(std::weak_ptr<SBAppLoginWithShareControllerDelegate> delegate) override {
    loginDelegate_ = std::move(delegate);
  }
  void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) override { vocalyneVideoView_ = std::move(view); }
  void setHideShareControl(bool hide) override;

  // The header and background the sign-in page shows: the app's microphone, name and
  // invitation over the onboarding picture, as file addresses.
  static QVariantMap getHeaderDictionary();

  const std::shared_ptr<SBUserLoginController>& loginController() const { return loginController_; }
  SBAppLoginShareControl& loginShareControl() const { return *loginShareControl_; }
  SBShareOptionProgressPanel& progressView() const { return *progressView_; }
  // The audio files offered once the video has been saved.
  SBAppPostShareAudioFileView& audioShareView() const { return *audioShareView_; }
  SBAudioFileOffer& audioOffer() const { return *audioOffer_; }
  int renderType() const { return renderType_; }
  const QUrl& renderedDocumentVideoURL() const { return renderedDocumentVideoURL_; }

  void didPressShareButton();
  void didPressCancelRender();
  // The audio offer's Cancel: its files go and so does the screen.
  void didSelectGetAudioCancel();
  // 1080p or 720p from a sheet anchored at `frame`; straight to 720p when the project
  // cannot be output at 1080p.
  void presentRenderOptionsFromFrame(const QRectF& frame);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

 private:
  SBAppLoginWithShareController();
  std::weak_ptr<SBAppLoginWithShareController> weakSelf();

  void loginDidEnd(const SBSonbrixLoginResult& result);
  // Dismisses the screen without a sign-in, then tells the delegate.
  void close();
  void renderVideoHDSound();
  void renderDidReport(const QUrl& target, const std::optional<platform::foundation::Error>& error, double progress);
  void handleSaveToCameraRollWithURL(const QUrl& video);
  void showShareProgressView(bool show, std::function<void()> completion);
  // The offer comes up over the dimmed sign-in page, which takes no touches meanwhile.
  void showGetAudioFileView(bool show);
  void setLoginPageEnabled(bool enabled);
  bool canOutput1080p() const;
  bool isTablet() const;

  std::weak_ptr<SBAppLoginWithShareControllerDelegate> loginDelegate_;
  std::weak_ptr<SBVocalyneVideoView> vocalyneVideoView_;
  bool hideShareControl_ = false;
  std::shared_ptr<SBUserLoginController> loginController_;
  std::shared_ptr<platform::ui::View> containerView_;
  std::shared_ptr<SBAppLoginShareControl> loginShareControl_;
  std::shared_ptr<SBShareOptionProgressPanel> progressView_;
  std::shared_ptr<SBAppPostShareAudioFileView> audioShareView_;
  std::shared_ptr<SBAudioFileOffer> audioOffer_;
  SBShareFunnelTracker tracker_;
  int renderType_ = HDRender;
  QUrl renderedDocumentVideoURL_;
  bool didPressCancel_ = false;
  bool rendering_ = false;
};

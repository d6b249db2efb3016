#include "studio/songs/SBMusicPreviewPresentation.h"

#include "platform/ui/controls/NavigationBar.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicPreviewSongController.h"

using namespace platform::ui;

void sbStyleMusicNavigationBar(NavigationBar& bar) {
  bar.setTitleTextAttributes(sbAppBoldFontWithSize(17), sbAppLightTextColor());
  bar.style().kind = BarStyle::Kind::Black;
  bar.style().tintColor = Qt::white;
  bar.style().barTintColor = Qt::black;
  bar.style().translucent = false;
  bar.applyStyle();
}

std::shared_ptr<SBMusicPreviewSongController> sbPresentMusicPreview(
    ViewController& presenter, const QVariantMap& request, bool showTrimControls,
    std::weak_ptr<SBMusicPreviewSongControllerDelegate> delegate) {
  auto preview = std::make_shared<SBMusicPreviewSongController>();
  preview->setMusicPreviewDelegate(std::move(delegate));
  preview->setMusicDictionary(request);
  if (showTrimControls) preview->setShowTrimControls(true);
  auto navigation = std::make_shared<SBMusicNavigationController>(preview);
  sbStyleMusicNavigationBar(navigation->navigationBar());
  const bool pad = presenter.traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
  navigation->setModalPresentationStyle(pad ? ModalPresentationStyle::FormSheet
                                            : ModalPresentationStyle::OverFullScreen);
  presenter.present(navigation, true);
  return preview;
}

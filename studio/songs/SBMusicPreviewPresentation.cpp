/*
 * Puts the song preview on screen for a request dictionary and builds such a request from a music
 * library item. A library pick is checked first: a usable one becomes a request and goes through
 * the common presentation, an unusable one ends in an alert on the picker. The preview is fully
 * configured before it is presented, because it starts loading its song when it first appears.
 */
#include "studio/songs/SBMusicPreviewPresentation.h"

#include "platform/foundation/Localization.h"
#include "platform/photos/MusicLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicPreviewSongController.h"
#include "studio/songs/SBMusicSongDictionary.h"

#include <QDateTime>

using namespace platform::ui;

void sbStyleMusicNavigationBar(NavigationBar& bar) {
  bar.setTitleTextAttributes(sbAppBoldFontWithSize(17), sbAppLightTextColor());
  bar.style().kind = BarStyle::Kind::Black;
  bar.style().tintColor = Qt::white;
  bar.style().barTintColor = Qt::black;
  bar.style().translucent = false;
  // Comes last, once all the style fields are set, so that the bar takes them over together.
  bar.applyStyle();
}

std::shared_ptr<SBMusicPreviewSongController> sbPresentMusicPreview(
    ViewController& presenter, const QVariantMap& request, bool showTrimControls,
    std::weak_ptr<SBMusicPreviewSongControllerDelegate> delegate) {
  auto preview = std::make_shared<SBMusicPreviewSongController>();
  preview->setMusicPreviewDelegate(std::move(delegate));
  // Must happen before present: the preview reads this dictionary when it first appears to decide
  // what to load and which texts to show.
  preview->setMusicDictionary(request);
  if (showTrimControls) preview->setShowTrimControls(true);
  auto navigation = std::make_shared<SBMusicNavigationController>(preview);
  sbStyleMusicNavigationBar(navigation->navigationBar());
  // The idiom is asked of the presenter, since the new navigation controller is not on screen yet.
  const bool pad = presenter.traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
  navigation->setModalPresentationStyle(pad ? ModalPresentationStyle::FormSheet
                                            : ModalPresentationStyle::OverFullScreen);
  presenter.present(navigation, true);
  return preview;
}

// Sets no time range; the preview adds one from its marks when the user presses Use. The item goes
// along because its presence makes the preview export the song first.
QVariantMap sbLibrarySongRequest(const platform::photos::MusicItem& item) {
  using namespace SBMusicSongKeys;
  QVariantMap request;
  SBMusicSongDictionary::insertValue(request, infoDictionaryType, mediaAssetInfo);
  SBMusicSongDictionary::insertValue(request, assetDate, QDateTime::currentDateTimeUtc());
  SBMusicSongDictionary::insertValue(request, fileURL, item.assetURL);
  SBMusicSongDictionary::insertValue(request, musicMPItem, QVariant::fromValue(item));
  return request;
}

std::shared_ptr<SBMusicPreviewSongController> sbPreviewLibraryItem(
    ViewController& picker, const platform::photos::MusicItem& item,
    std::weak_ptr<SBMusicPreviewSongControllerDelegate> delegate) {
  using platform::foundation::Localization::localizedString;
  // One of the three is enough to refuse the item, and they share one message. Callers must expect
  // null and keep the picker open, as the alert is shown on it.
  if (item.assetURL.isEmpty() || item.isProtectedAsset || item.isCloudItem) {
    auto alert = AlertController::make(
        localizedString(QStringLiteral("Song Unavailable")),
        localizedString(QStringLiteral(
            "The song you selected cannot be used since it is protected by DRM(Digital Rights Management) or you have "
            "it stored on iCloud so you must download it to your device before using it")),
        AlertController::Style::Alert);
    alert->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel));
    picker.present(alert, true);
    return nullptr;
  }
  return sbPresentMusicPreview(picker, sbLibrarySongRequest(item), false, std::move(delegate));
}

#pragma once

#include <QVariantMap>

#include <memory>

class SBMusicPreviewSongController;
class SBMusicPreviewSongControllerDelegate;

namespace platform::photos {
struct MusicItem;
}

namespace platform::ui {
class NavigationBar;
class ViewController;
}  // namespace platform::ui

// The studio's black navigation bar of the song screens: bold 17-point light title,
// white tint, black and opaque.
void sbStyleMusicNavigationBar(platform::ui::NavigationBar& bar);

// Presents the song preview for a song-use request from `presenter`, animated, in an
// SBMusicNavigationController with that bar: as a form sheet on a tablet, over the
// presenter elsewhere. Returns the preview, which the presenter's stack owns.
std::shared_ptr<SBMusicPreviewSongController> sbPresentMusicPreview(
    platform::ui::ViewController& presenter, const QVariantMap& request, bool showTrimControls,
    std::weak_ptr<SBMusicPreviewSongControllerDelegate> delegate);

// The song-use request of a music-library item: its type, the time, its file and the item.
QVariantMap sbLibrarySongRequest(const platform::photos::MusicItem& item);

// Previews a music-library pick from the picker that offered it. An item without a
// file, protected or only in the cloud gets the "Song Unavailable" alert on the picker
// instead, and the result is null.
std::shared_ptr<SBMusicPreviewSongController> sbPreviewLibraryItem(
    platform::ui::ViewController& picker, const platform::photos::MusicItem& item,
    std::weak_ptr<SBMusicPreviewSongControllerDelegate> delegate);

#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class SBFeedPostViewModel;
class SBFeedViewModel;
class SBUserFeedPlaylistModel;
class SBUserViewModel;
class SBViewManager;

namespace platform::ui {
class TapGestureRecognizer;
class View;
}  // namespace platform::ui

// What the radio's screens share of their look and texts: the near-black background
// and the dark grey of separators and chosen rows, the disc cut of round pictures and
// buttons, and how a post is named (its song and its owner). Main thread.
namespace SBRadioLook {
QColor background();
QColor darkGrey();
// Cuts `view` to a disc `side` points across (an oval inset by 1 point) whose mask
// sits at `position` in the view's layer.
void cutToDisc(platform::ui::View& view, double side, const QPointF& position);
// "Track, Artist" of a post's song tag, else the localised "Not tagged".
QString songTitle(const SBFeedPostViewModel& post);
// "@name" of the post's owner.
QString ownerName(const SBFeedPostViewModel& post);
// A library picture drawn in white, for the radio's dark bars.
QImage whitePicture(const QString& name, const QString& type);
// The library's text for `key`.
QString localized(const QString& key);
// A tap that runs `action` once it ends, for the radio's tappable labels and pictures.
std::shared_ptr<platform::ui::TapGestureRecognizer> tapEnded(std::function<void()> action);
// The service's id of the post; empty without one.
QString postId(const SBFeedPostViewModel& post);
// The playlist a feed of the radio pages; none for any other feed.
std::shared_ptr<SBUserFeedPlaylistModel> playlistOf(const std::shared_ptr<SBFeedViewModel>& viewModel);
// The owner of a post as every screen shows users.
std::shared_ptr<SBUserViewModel> owner(const SBFeedPostViewModel& post, std::shared_ptr<SBViewManager> viewManager);
}  // namespace SBRadioLook

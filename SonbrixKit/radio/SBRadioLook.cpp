/*
 * Supplies the radio screens with colours, a round mask, whitened pictures and the texts that name
 * a post, through functions that keep no state between calls. The post helpers go from the view
 * model to its post model and on to the media post. Where a link is missing, `postId` gives an
 * empty string, `ownerName` a bare "@" and `owner` null.
 */
#include "SonbrixKit/radio/SBRadioLook.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/radio/SBUserFeedPlaylistModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/View.h"

#include <QPainter>
#include <QPainterPath>

namespace SBRadioLook {

QColor background() { return QColor(10, 10, 10); }

QColor darkGrey() { return QColor(42, 42, 42); }

// With a `side` of 40 the oval runs from 1 to 39 each way, so it is 38 points across. The mask's
// size is fixed here and does not follow the view, so a view that changes size needs another call.
void cutToDisc(platform::ui::View& view, double side, const QPointF& position) {
  auto mask = std::make_shared<platform::ui::ShapeLayer>();
  mask->setBounds(QRectF(0, 0, side, side));
  mask->setPosition(position);
  QPainterPath oval;
  oval.addEllipse(QRectF(1, 1, side - 2, side - 2));
  mask->setPath(oval);
  mask->setStrokeColor(Qt::black);
  mask->setFillColor(Qt::black);
  view.layer().setMask(std::move(mask));
}

QImage whitePicture(const QString& name, const QString& type) {
  QImage picture = sbImageNamed(name, type).uprightBitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&picture);
  // SourceIn keeps the alpha already in the picture and takes the colour from the fill: a
  // half-transparent grey pixel becomes half-transparent white. This needs an alpha channel, hence
  // the conversion above.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(picture.rect(), Qt::white);
  return picture;
}

QString localized(const QString& key) { return SBCoreKitConstants::localizedString(key); }

std::shared_ptr<platform::ui::TapGestureRecognizer> tapEnded(std::function<void()> action) {
  using platform::ui::GestureRecognizer;
  // The handler filters on the state so that `action` runs only for Ended. Whatever `action`
  // captures lives as long as the recognizer, so capturing the view that owns it strongly would
  // make a cycle.
  return std::make_shared<platform::ui::TapGestureRecognizer>([action = std::move(action)](GestureRecognizer& tap) {
    if (tap.state() == GestureRecognizer::State::Ended) action();
  });
}

QString postId(const SBFeedPostViewModel& post) {
  const auto model = post.postModel();
  return model && model->mediaPost() ? model->mediaPost()->id : QString();
}

std::shared_ptr<SBUserFeedPlaylistModel> playlistOf(const std::shared_ptr<SBFeedViewModel>& viewModel) {
  // The cast gives null for a feed model of another type, so callers need one null check for both
  // cases.
  return viewModel ? std::dynamic_pointer_cast<SBUserFeedPlaylistModel>(viewModel->feedModel()) : nullptr;
}

QString songTitle(const SBFeedPostViewModel& post) {
  if (!post.hasMusic()) return SBCoreKitConstants::localizedString(QStringLiteral("Not tagged"));
  // Both places are filled in one `arg` call, so a track name that itself contains "%2" stays as
  // written.
  return QStringLiteral("%1, %2").arg(post.trackName(), post.artistName());
}

QString ownerName(const SBFeedPostViewModel& post) {
  const auto model = post.postModel();
  const auto media = model ? model->mediaPost() : nullptr;
  return QStringLiteral("@%1").arg(media ? media->username() : QString());
}

std::shared_ptr<SBUserViewModel> owner(const SBFeedPostViewModel& post, std::shared_ptr<SBViewManager> viewManager) {
  const auto model = post.postModel();
  if (!model || !model->mediaPost()) return nullptr;
  // Each call builds a new view model, so two calls for the same post give two separate objects.
  return std::make_shared<SBUserViewModel>(SBUserModel::fromMediaPost(*model->mediaPost(), model->sessionModel()),
                                           std::move(viewManager));
}

}  // namespace SBRadioLook

/*
 * Builds the screens a picker steps through: albums, a grid of pictures, a live camera and a
 * confirming step. The library screens fetch anew each time they appear and keep the outcome in
 * albums_ or pictures_, from which their cells and selections are served by row. The camera screen
 * passes frames from the camera's thread to the main loop through latest_, under latestMutex_, and
 * a timer draws them. A chosen or taken picture goes to the enclosing ImagePickerController, found
 * through the navigation controller, which decides the next step.
 */
#include "platform/photos/ImagePickerScreens.h"

#include "platform/audio/AudioSession.h"
#include "platform/capture/CaptureAuthorization.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Timer.h"
#include "platform/image/ImageContext.h"
#include "platform/image/ImageDecoder.h"
#include "platform/media/MediaClock.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace platform::photos::picking {

namespace {
using ui::BarButtonItem;

const QString pictureCellId = QStringLiteral("ImagePickerPicture");
const QString albumCellId = QStringLiteral("ImagePickerAlbum");
constexpr double albumRowHeight = 60;
constexpr double noticeMargin = 24;
constexpr double gridSpacing = 2;
constexpr int picturesPerRow = 4;
// Height of the strip at the bottom for the shutter and for Choose; the picture gets the rest of
// the screen.
constexpr double shutterHeight = 80;
constexpr double framesPerSecond = 15;
// Library pictures larger than this on a side are not offered.
constexpr int largestPictureSide = 8192;

QImage thumbnailOf(const QString& path, double side) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  if (full.isValid() && full.width() <= largestPictureSide && full.height() <= largestPictureSide) {
    // Decodes just enough to cover a square of twice the cell's side: for side 92 a 4000 x 3000
    // picture is read at 245 x 184. As the box is square, a picture stored a quarter turn off
    // covers it as well.
    reader.setScaledSize(full.scaled(QSize(int(side), int(side)) * 2, Qt::KeepAspectRatioByExpanding));
  }
  return reader.read();
}

QString text(const char* key) { return foundation::Localization::localizedString(QString::fromUtf8(key)); }

// Limited access counts as access: the fetch then has something to show, and no refusal is told.
bool libraryAccessAllowed() {
  const AuthorizationStatus status = PhotoLibrary::authorizationStatus();
  return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited;
}

FetchOptions<PhotoAsset> picturesOnly() {
  // No sort descriptors, so the library's own order holds, oldest first; LibraryScreen relies on
  // that when it reverses the list.
  return {[](const PhotoAsset& asset) { return asset.mediaType == AssetMediaType::Image; }, {}};
}

// Null while the screen is not inside a picker, so callers test it before use.
ImagePickerController* pickerOf(const ui::ViewController& screen) {
  return dynamic_cast<ImagePickerController*>(screen.navigationController());
}

// The notice of a refused access, with a way to the settings; hidden at first.
struct NoAccessNotice {
  std::shared_ptr<ui::Label> label;
  std::shared_ptr<ui::Button> settingsButton;
};

NoAccessNotice addNoAccessNotice(ui::View& view, const QString& message, const QColor& colour) {
  // Leaves the margin on both sides: a view 320 wide gives 272.
  const double width = view.bounds().width() - 2 * noticeMargin;
  NoAccessNotice notice{std::make_shared<ui::Label>(QRectF(noticeMargin, 120, width, 80)),
                        std::make_shared<ui::Button>(ui::Button::Type::System)};
  notice.label->setText(message);
  notice.label->setTextColor(colour);
  notice.label->setNumberOfLines(0);
  notice.label->setTextAlignment(ui::TextAlignment::Center);
  notice.label->setAutoresizingMask(ui::FlexibleWidth);
  notice.settingsButton->setTitle(text("Open Settings"));
  notice.settingsButton->setFrame({noticeMargin, 210, width, 44});
  notice.settingsButton->setAutoresizingMask(ui::FlexibleWidth);
  notice.settingsButton->addAction(ui::TouchUpInside, [](ui::Control&) {
    ui::Application::shared().openURL(QUrl(ui::Application::openSettingsURLString));
  });
  // Both parts start hidden, and the screen shows them once it knows the state of access.
  notice.label->setHidden(true);
  notice.settingsButton->setHidden(true);
  view.addSubview(notice.label);
  view.addSubview(notice.settingsButton);
  return notice;
}

// Cancel at the right of every step ends the whole picker.
void addCancel(ui::ViewController& screen) {
  screen.navigationItem().setRightBarButtonItem(
      BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Cancel, [&screen](BarButtonItem&) {
        if (auto* picker = pickerOf(screen)) picker->cancel();
      }));
}

// One square of the grid. Cells are used again for other pictures, so show() sets everything that
// depends on the picture.
class PictureCell : public ui::CollectionViewCell {
 public:
  explicit PictureCell(const QString& identifier)
      : CollectionViewCell(identifier), picture_(std::make_shared<ui::ImageView>()) {
    picture_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill makes an oblong picture larger than its square, and the overflow would cover the
    // neighbours.
    picture_->setClipsToBounds(true);
    picture_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    contentView().addSubview(picture_);
  }
  void show(const PhotoAsset& asset, double side) {
    // The constructor is given no size, so the picture is fitted once the cell has one.
    picture_->setFrame(contentView().bounds());
    picture_->setImage(thumbnailOf(asset.filePath, side));
    setAccessibilityLabel(QFileInfo(asset.filePath).completeBaseName());
  }

 private:
  std::shared_ptr<ui::ImageView> picture_;
};

// Dims all but the middle square of the picture shown aspect-fit in the view.
class SquareFrameView : public ui::View {
 public:
  // Lies over the picture only to draw, and takes no touches.
  explicit SquareFrameView(QSizeF pictureSize) : pictureSize_(pictureSize) { setUserInteractionEnabled(false); }
  void draw(QPainter& painter) const override {
    // Repeats the aspect fit of the image view below, which has the same frame, so the square
    // lands on the picture. A 400 x 300 picture in an area of 320 x 400 is shown at 320 x 240, and
    // the square has side 240.
    const QSizeF shown = pictureSize_.scaled(bounds().size(), Qt::KeepAspectRatio);
    const double side = std::min(shown.width(), shown.height());
    const QRectF square(bounds().center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    QPainterPath outside;
    outside.addRect(bounds());
    // A painter path fills by the odd-even rule by default: the square lies inside two rectangles,
    // counts as outside and stays clear.
    outside.addRect(square);
    painter.fillPath(outside, QColor(0, 0, 0, 150));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(square);
  }

 private:
  QSizeF pictureSize_;
};
}  // namespace

AlbumsScreen::AlbumsScreen() { setTitle(text("Albums")); }

void AlbumsScreen::loadView() {
  ViewController::loadView();
  table_ = std::make_shared<ui::TableView>(view().bounds());
  table_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  table_->setRowHeight(albumRowHeight);
  table_->registerCellClass(albumCellId, [](const QString& id) {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Subtitle, id);
  });
  // Rows come from albums_ through this screen, which is both data source and delegate.
  table_->setDataSource(this);
  table_->setDelegate(this);
  view().addSubview(table_);
  addCancel(*this);
}

void AlbumsScreen::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  reload();
}

// Rebuilds the rows: the whole library first, marked by an empty collection, then one row for each
// album. The counts use the same filter as the grid, so an album holding only videos shows 0.
void AlbumsScreen::reload() {
  const PhotoLibrary& library = PhotoLibrary::shared();
  const FetchOptions<PhotoAsset> pictures = picturesOnly();
  albums_ = {{text("All Photos"), std::nullopt, library.fetchAssets(pictures)->count()}};
  const auto found = library.fetchAssetCollections(AssetCollectionType::Album, AssetCollectionSubtype::Any);
  for (const auto& album : found->objects())
    albums_.push_back({album->localizedTitle, *album, library.fetchAssetsInCollection(*album, pictures)->count()});
  // The picker also calls this after the access question, when the albums may not have been opened
  // and there is no table yet.
  if (table_) table_->reloadData();
}

std::shared_ptr<ui::TableViewCell> AlbumsScreen::cellForRow(ui::TableView& table, const ui::IndexPath& row) {
  auto cell = table.dequeueReusableCell(albumCellId);
  // Rows index albums_ directly, so the table has to be reloaded whenever that list changes, as
  // reload() does.
  const Album& album = albums_[size_t(row.row)];
  cell->textLabel().setText(album.title);
  cell->detailTextLabel().setText(QString::number(album.pictures));
  return cell;
}

void AlbumsScreen::didSelectRow(ui::TableView& table, const ui::IndexPath& row) {
  table.deselectRow(row, false);
  if (auto* picker = pickerOf(*this))
    picker->pushViewController(std::make_shared<LibraryScreen>(albums_[size_t(row.row)].collection), true);
}

LibraryScreen::LibraryScreen(std::optional<AssetCollection> album) : album_(std::move(album)) {
  // Reads the member, not the parameter, which has already been moved from.
  setTitle(album_ ? album_->localizedTitle : text("All Photos"));
}

void LibraryScreen::loadView() {
  ViewController::loadView();
  view().setBackgroundColor(Qt::white);
  grid_ = std::make_shared<ui::CollectionView>(view().bounds());
  grid_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  grid_->setBackgroundColor(Qt::white);
  // Four squares and the three gaps between them fill the width exactly: at 320 it is (320 - 6) /
  // 4 = 78.5.
  const double side = (view().bounds().width() - gridSpacing * (picturesPerRow - 1)) / picturesPerRow;
  grid_->layout().itemSize = {side, side};
  grid_->layout().minimumInteritemSpacing = gridSpacing;
  grid_->layout().minimumLineSpacing = gridSpacing;
  grid_->registerCellClass(pictureCellId, [](const QString& id) { return std::make_shared<PictureCell>(id); });
  grid_->setDataSource(this);
  grid_->setDelegate(this);
  view().addSubview(grid_);

  // Made without a text, as reload() sets either the refusal or the empty-library message.
  const NoAccessNotice notice = addNoAccessNotice(view(), {}, Qt::black);
  noticeLabel_ = notice.label;
  settingsButton_ = notice.settingsButton;
  addCancel(*this);
}

// Access given on the settings page shows when the person comes back from it.
void LibraryScreen::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  reload();
}

void LibraryScreen::reload() {
  const PhotoLibrary& library = PhotoLibrary::shared();
  const FetchOptions<PhotoAsset> pictures = picturesOnly();
  const auto found = album_ ? library.fetchAssetsInCollection(*album_, pictures) : library.fetchAssets(pictures);
  pictures_.clear();
  // The assets are copied, so the grid keeps matching this list until the next reload, whatever
  // the library does meanwhile.
  for (const auto& asset : found->objects()) pictures_.push_back(*asset);
  // Turns oldest first into newest first.
  std::reverse(pictures_.begin(), pictures_.end());
  // Before loadView there is no grid, and no notice label or settings button either, so this test
  // protects all three.
  if (!grid_) return;
  grid_->reloadData();
  // Undecided access is being asked about: only a refusal is told.
  const bool refused =
      !libraryAccessAllowed() && PhotoLibrary::authorizationStatus() != AuthorizationStatus::NotDetermined;
  // Told apart from a refusal: with access but no pictures the label says so and the settings
  // button stays hidden. While access is undecided neither case holds, and both stay hidden.
  const bool empty = libraryAccessAllowed() && pictures_.empty();
  noticeLabel_->setText(refused
                            ? text("There is no access to your photos. Allow it in the settings to choose a picture.")
                            : text("No Photos"));
  noticeLabel_->setHidden(!refused && !empty);
  settingsButton_->setHidden(!refused);
}

std::shared_ptr<ui::CollectionViewCell> LibraryScreen::cellForItem(ui::CollectionView& grid,
                                                                   const ui::IndexPath& item) {
  // The cast holds because this identifier is registered with PictureCell alone.
  auto cell = std::static_pointer_cast<PictureCell>(grid.dequeueReusableCell(pictureCellId));
  cell->show(pictures_[size_t(item.row)], grid.layout().itemSize.width());
  return cell;
}

void LibraryScreen::didSelectItem(ui::CollectionView& grid, const ui::IndexPath& item) {
  grid.deselectItem(item, false);
  QFile file(pictures_[size_t(item.row)].filePath);
  // A file that has gone since the last reload makes the tap do nothing.
  if (!file.open(QIODevice::ReadOnly)) return;
  const QImage picture = image::ImageDecoder::decode(file.readAll(), largestPictureSide);
  // The picture is decoded afresh from the file, not taken from the cell's thumbnail. If decoding
  // gives null, pick() ignores it.
  if (auto* picker = pickerOf(*this)) picker->pick(image::Image(picture));
}

CameraScreen::CameraScreen(std::shared_ptr<capture::CaptureDevice> camera) : camera_(std::move(camera)) {
  setTitle(foundation::Localization::localizedString(QStringLiteral("Camera")));
}

// The timer's callback holds a bare pointer to this screen, so it must be stopped before the
// screen goes.
CameraScreen::~CameraScreen() { stop(); }

void CameraScreen::loadView() {
  ViewController::loadView();
  view().setBackgroundColor(Qt::black);
  const QRectF area = view().bounds();
  preview_ = std::make_shared<ui::ImageView>();
  preview_->setFrame({0, 0, area.width(), area.height() - shutterHeight});
  preview_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  preview_->setContentMode(ui::ContentMode::ScaleAspectFit);
  view().addSubview(preview_);
  auto shutter = std::make_shared<ui::Button>(ui::Button::Type::System);
  shutter->setTitle(foundation::Localization::localizedString(QStringLiteral("Take Photo")));
  shutter->setTitleColor(Qt::white);
  shutter->setFrame({0, area.height() - shutterHeight, area.width(), shutterHeight});
  shutter->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
  shutter->addAction(ui::TouchUpInside, [this](ui::Control&) { takePhoto(); });
  view().addSubview(shutter);
  const NoAccessNotice notice = addNoAccessNotice(
      view(), text("There is no access to the camera. Allow it in the settings to take a picture."), Qt::white);
  noAccessLabel_ = notice.label;
  settingsButton_ = notice.settingsButton;
  addCancel(*this);
}

// The camera starts only with the person's leave: undecided, they are asked first
// (once; the answer is kept), and a refusal is told.
void CameraScreen::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  using capture::CaptureAuthorization::status;
  const auto access = status(capture::CaptureMediaType::Video);
  if (access == capture::AuthorizationStatus::NotDetermined) {
    capture::CaptureAuthorization::requestAccess(
        capture::CaptureMediaType::Video, [weak = weak_from_this()](bool granted) {
          const auto screen = std::static_pointer_cast<CameraScreen>(weak.lock());
          // If the screen has left the window by the time the answer comes, the camera must not
          // start: viewDidDisappear is already past and would not stop it.
          if (!screen || !screen->isViewLoaded() || !screen->view().window()) return;
          screen->showAccess(granted);
        });
    return;
  }
  showAccess(access == capture::AuthorizationStatus::Authorized);
}

void CameraScreen::showAccess(bool granted) {
  // Not granted but still undecided is no refusal, so no notice shows and the camera stays off.
  const bool refused = !granted && capture::CaptureAuthorization::status(capture::CaptureMediaType::Video) !=
                                       capture::AuthorizationStatus::NotDetermined;
  // Set both ways, so a notice from an earlier visit disappears once access has been given in the
  // settings.
  noAccessLabel_->setHidden(!refused);
  settingsButton_->setHidden(!refused);
  if (granted) start();
}

// Frames arrive on the camera's thread; the screen shows the latest on the main loop.
void CameraScreen::start() {
  // frames_ also tells that the camera is running. viewWillAppear leads here on every appearance,
  // and without this test a second timer would replace the first.
  if (!camera_ || frames_) return;
  camera_->startVideo(
      [mutex = latestMutex_, latest = latest_](const capture::CapturedFrame& frame) {
        if (!frame.pixelBuffer) return;
        // The conversion is done before the lock is taken, so the main loop waits for no more than
        // a move.
        QImage picture = image::ImageContext::imageWithPixelBuffer(*frame.pixelBuffer).renderedBitmap();
        std::lock_guard lock(*mutex);
        *latest = std::move(picture);
      },
      std::make_shared<media::MediaClock>(audio::AudioSession::hostClock()));
  // Fires every 1/15 s, about 67 ms. Frames that arrive in between overwrite each other, and only
  // the latest is drawn.
  frames_ = foundation::Timer::scheduled(1 / framesPerSecond, true, [this] { showLatestFrame(); });
  showLatestFrame();
}

void CameraScreen::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  stop();
}

// Runs on disappearance and again from the destructor, so it must also cope with nothing running.
// Clearing frames_ is what lets start() begin again when the screen returns.
void CameraScreen::stop() {
  if (frames_) frames_->invalidate();
  frames_.reset();
  if (camera_) camera_->stopVideo();
}

void CameraScreen::showLatestFrame() {
  // Asks for the frames due by now on the host clock, the one startVideo was given. This comes
  // before the lock: the frame callback takes the same mutex, and would block for good if it ran
  // inside this call with the lock held.
  if (camera_) camera_->deliverFramesUntil(audio::AudioSession::hostClock()->currentTime());
  std::lock_guard lock(*latestMutex_);
  // Until the first frame arrives the preview is left as it is.
  if (!latest_->isNull()) preview_->setImage(*latest_);
}

void CameraScreen::takePhoto() {
  // Brings the preview up to date first, since the photo is the very image the preview holds.
  // Before any frame that image is null, and pick() ignores it.
  showLatestFrame();
  if (auto* picker = pickerOf(*this)) picker->pick(image::Image(preview_->image()));
}

ConfirmScreen::ConfirmScreen(image::Image picture) : picture_(std::move(picture)) {
  setTitle(foundation::Localization::localizedString(QStringLiteral("Move and Scale")));
}

void ConfirmScreen::loadView() {
  ViewController::loadView();
  view().setBackgroundColor(Qt::black);
  const QRectF area = view().bounds();
  const QRectF pictureArea(0, 0, area.width(), area.height() - shutterHeight);
  // Shown upright, the form squareMiddle() cuts from, so the square drawn here is the one handed
  // back.
  auto shown = std::make_shared<ui::ImageView>(picture_.uprightBitmap());
  shown->setFrame(pictureArea);
  shown->setContentMode(ui::ContentMode::ScaleAspectFit);
  // The screen is made at the phone's size and then fitted under the bar: every
  // part follows the screen's size.
  shown->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  view().addSubview(shown);
  auto frame = std::make_shared<SquareFrameView>(QSizeF(shown->image().size()));
  // Same area and same resizing as the picture, or the square would drift off it when the screen
  // changes size.
  frame->setFrame(pictureArea);
  frame->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  // Added after the picture, so it draws on top.
  view().addSubview(frame);
  auto choose = std::make_shared<ui::Button>(ui::Button::Type::System);
  choose->setTitle(foundation::Localization::localizedString(QStringLiteral("Choose")));
  choose->setTitleColor(Qt::white);
  choose->setFrame({0, area.height() - shutterHeight, area.width(), shutterHeight});
  choose->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
  choose->addAction(ui::TouchUpInside, [this](ui::Control&) {
    // Hands over the whole picture; confirm() cuts the square itself and so can return the
    // original beside it.
    if (auto* picker = pickerOf(*this)) picker->confirm(picture_);
  });
  view().addSubview(choose);
  addCancel(*this);
}

}  // namespace platform::photos::picking

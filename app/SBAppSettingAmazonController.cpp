/*
 * Shows a table of three shirts and opens a shirt's store page when its row is tapped. Each shirt
 * is a section of one row, so the section number picks the model both when a cell is filled and
 * when a row is selected. loadView builds the table and registers the cell factory, viewDidLoad
 * then makes the controller its data source and delegate, and network checking is started in
 * viewWillAppear and stopped in viewWillDisappear.
 */
#include "app/SBAppSettingAmazonController.h"

#include "app/SBAppBackdrop.h"
#include "app/SBAppLinkOpener.h"
#include "app/SBAppLinks.h"
#include "app/SBAppSettingsAmazonCell.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppBundleImage.h"

#include <QLocale>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
struct Shirt {
  QString title;
  QString picture;
  QString page;
};

// The section is clamped to the table, so -1 gives the first shirt and 3 gives the last instead of
// reading past the end. Titles are localization keys, translated when a cell is filled.
const Shirt& shirt(int section) {
  static const Shirt shirts[] = {
      {QStringLiteral("Youth's"), QStringLiteral("VocalyneShirt"), SBAppLinks::youthShirtPage},
      {QStringLiteral("Women's"), QStringLiteral("VocalyneShirtWomen"), SBAppLinks::womenShirtPage},
      {QStringLiteral("Men's"), QStringLiteral("VocalyneShirt"), SBAppLinks::menShirtPage},
  };
  return shirts[qBound(0, section, 2)];
}
}  // namespace

std::shared_ptr<SBAppSettingAmazonController> SBAppSettingAmazonController::create() {
  return std::shared_ptr<SBAppSettingAmazonController>(new SBAppSettingAmazonController());
}

SBAppSettingAmazonController::SBAppSettingAmazonController() : SBViewController(FromStoryboard{}) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Vocalyne T-Shirt"))));
  isFirstLoad = true;
}

void SBAppSettingAmazonController::loadView() {
  auto screen = std::make_shared<View>(QRectF(QPointF(), Window::phoneSize));
  screen->setBackgroundColor(QColor(35, 35, 35));
  amazonTableView_ = std::make_shared<TableView>(screen->bounds());
  amazonTableView_->setBackgroundColor(QColor(35, 35, 35));
  amazonTableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  // The cell is built in code, so the factory calls awakeFromNib itself. Without that call the
  // card background would still be null when cellForRow sets the first and last row display.
  amazonTableView_->registerCellClass(cellIdentifier, [](const QString& identifier) {
    auto cell = std::make_shared<SBAppSettingsAmazonCell>(identifier);
    cell->awakeFromNib();
    return cell;
  });
  screen->addSubview(amazonTableView_);
  setView(screen);
}

void SBAppSettingAmazonController::viewDidLoad() {
  SBViewController::viewDidLoad();
  amazonTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  amazonTableView_->setDataSource(this);
  amazonTableView_->setDelegate(this);
}

void SBAppSettingAmazonController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  appCheckNetworkAvailability();
  // The flag drops after the first appearance even when there was no image, so an image set later
  // is not shown.
  if (isFirstLoad && !backgroundBlurImage_.isNull()) sbShowBackdrop(view(), *amazonTableView_, backgroundBlurImage_);
  isFirstLoad = false;
}

// Monitoring ends when the screen leaves, not only when it is destroyed.
void SBAppSettingAmazonController::viewWillDisappear(bool animated) {
  appStopCheckNetworkAvailability();
  SBViewController::viewWillDisappear(animated);
}

std::shared_ptr<TableViewCell> SBAppSettingAmazonController::cellForRow(TableView& tableView,
                                                                        const IndexPath& indexPath) {
  // The cast holds because this identifier is registered with a factory that makes this cell
  // class.
  auto cell = std::static_pointer_cast<SBAppSettingsAmazonCell>(tableView.dequeueReusableCell(cellIdentifier));
  cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
  const Shirt& model = shirt(indexPath.section);
  cell->textLabel().setText(localizedString(model.title));
  cell->setAccessibilityLabel(cell->textLabel().text());
  cell->imageView().setImage(sbBundleImage(model.picture, QStringLiteral("jpg")));
  // The cell negates the last-row flag but not the first-row one, so these two calls hide the top
  // layer and show the bottom layer.
  cell->setDisplayForFirstRow(false);
  cell->setDisplayForLastRow(false);
  return cell;
}

void SBAppSettingAmazonController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  openApplicationWithLink(QUrl(shirt(indexPath.section).page));
  tableView.deselectRow(indexPath, false);
}

void SBAppSettingAmazonController::openApplicationWithLink(const QUrl& link) { sbOpenApplicationWithLink(*this, link); }

/*
 * Runs the layout picker: it fills the paged collection from one flat list, keeps page control,
 * arrows and ratio buttons in step with it, and hands the chosen layout on to the length picker
 * and then the editor. The classic and shaped buttons replace the list, after which pages,
 * geometry and cells are rebuilt from it. A tap stores the layout's identifier, and the segue
 * finds the layout again by that identifier. On iPad the length picker is a sheet that reports
 * back through the delegate methods, and the editor opens once the sheet has been dismissed.
 */
#include "studio/start/SBVocalyneMainMenuController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/render/Renderer.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBEditorScreenInput.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/start/SBVocalyneImageCollectionCell.h"
#include "studio/start/SBVocalyneMainMenuView.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
const QString identifierKey = QStringLiteral("identifier");
constexpr double thumbnailBorder = 4;
const QSizeF sheetSize(540, 576);

QString identifierOf(const QVariant& frame) { return frame.toMap().value(identifierKey).toString(); }

// The length picker inside a navigation controller, shown as a form sheet. The bar's style is
// edited in place through a reference, and the toolbar is given a copy of it, so the colours must
// be set before that copy is made.
std::shared_ptr<ViewController> iPadTimeSheet() {
  auto navigation = std::make_shared<NavigationController>(SBVocalyneTimeController::create());
  navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  BarStyle& style = navigation->navigationBar().style();
  style.barTintColor = Qt::black;
  style.tintColor = Qt::white;
  navigation->navigationBar().applyStyle();
  navigation->navigationBar().titleLabel().setFont(sbAppBoldFontWithSize(17));
  navigation->navigationBar().titleLabel().setTextColor(sbAppLightTextColor());
  navigation->toolbar().style() = style;
  navigation->toolbar().applyStyle();
  return navigation;
}
}  // namespace

std::shared_ptr<SBVocalyneMainMenuController> SBVocalyneMainMenuController::create() {
  auto controller = std::shared_ptr<SBVocalyneMainMenuController>(new SBVocalyneMainMenuController());
  controller->registerSegue(showTimePickerSegue, SegueKind::Show, [] { return SBVocalyneTimeController::create(); });
  controller->registerSegue(showiPadTimeSegue, SegueKind::Present, iPadTimeSheet);
  if (auto editor = SBHostServices::hooks().editorScreen) {
    controller->registerSegue(showEditorSegue, SegueKind::Show, editor);
  }
  return controller;
}

SBVocalyneMainMenuController::SBVocalyneMainMenuController() : SBViewController(FromStoryboard{}) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Select Layout"))));
  frameArray_ = SBFrameFactory::frameGrids();
  isFirstLoad = true;
}

SBVocalyneMainMenuView& SBVocalyneMainMenuController::mainMenuView() {
  // Asking for the view makes the base class load it, and loadView sets mainMenuView_. Until then
  // the pointer is null, so methods that may run early go through this accessor.
  view();
  return *mainMenuView_;
}

void SBVocalyneMainMenuController::loadView() {
  mainMenuView_ = std::make_shared<SBVocalyneMainMenuView>();
  setView(mainMenuView_);
  CollectionView& collection = mainMenuView_->frameCollectionView();
  collection.registerCellClass(cellIdentifier, [](const QString& identifier) {
    return std::make_shared<SBVocalyneImageCollectionCell>(identifier);
  });
  collection.setDataSource(this);
  collection.setDelegate(this);
  mainMenuView_->pageControl().addAction(ValueChanged, [this](Control&) { didChangeLayoutsPage(); });
  for (Button* ratio : {&mainMenuView_->ratioOneOneButton(), &mainMenuView_->ratioSixteenNineButton(),
                        &mainMenuView_->ratioFourFiveButton()}) {
    ratio->addAction(TouchUpInside, [this](Control& sender) { didPressRatioButton(static_cast<Button&>(sender)); });
  }
  const auto classic = [this](Control& sender) { didSelectClassicButton(static_cast<Button&>(sender)); };
  const auto unique = [this](Control& sender) { didSelectUniqueButton(static_cast<Button&>(sender)); };
  mainMenuView_->classicFrameButton().addAction(TouchUpInside, classic);
  mainMenuView_->overlayView().classicButton().addAction(TouchUpInside, classic);
  mainMenuView_->uniqueFrameButton().addAction(TouchUpInside, unique);
  mainMenuView_->overlayView().uniqueButton().addAction(TouchUpInside, unique);
  mainMenuView_->overlayView().cancelButton().addAction(TouchUpInside, [this](Control&) { didPressCancel(); });
}

void SBVocalyneMainMenuController::viewWillAppear(bool) {
  // Only the first appearance builds the pages; coming back later keeps the list, page and cells.
  // Geometry is set before the reload so that cells are laid out with the right spacing, and
  // handleRatioDisplay then only lights a ratio button, because isFirstLoad is still true.
  if (!isFirstLoad) return;
  mainMenuView_->pageControl().setNumberOfPages(totalPageCount());
  updateCollectionGeometry();
  mainMenuView_->frameCollectionView().reloadData();
  handleRatioDisplay();
}

void SBVocalyneMainMenuController::viewDidAppear(bool) { isFirstLoad = false; }

int SBVocalyneMainMenuController::pageCount(int layouts) {
  // Rounds up: 25 layouts give (25 + 11) / 12 = 3 pages, and 12 give 1. An empty list still has
  // one page, so the collection keeps a section and the page control a page.
  return layouts > layoutsPerPage ? (layouts + layoutsPerPage - 1) / layoutsPerPage : 1;
}

int SBVocalyneMainMenuController::layoutsOnPage(int layouts, int page) {
  // With 30 layouts, page 2 holds 30 - 24 = 6, and page 3 would give -6, which is held at 0.
  return qBound(0, layouts - page * layoutsPerPage, layoutsPerPage);
}

std::optional<int> SBVocalyneMainMenuController::listIndex(int layouts, const IndexPath& indexPath) {
  const int index = indexPath.section * layoutsPerPage + indexPath.row;
  // The slot is checked by itself as well as the sum: slot 12 of page 0 would otherwise pass as
  // index 12, which is slot 0 of page 1.
  if (indexPath.row < 0 || indexPath.row >= layoutsPerPage || index < 0 || index >= layouts) return {};
  return index;
}

int SBVocalyneMainMenuController::numberOfItems(CollectionView&, int section) {
  return layoutsOnPage(int(frameArray_.size()), section);
}

IndexPath SBVocalyneMainMenuController::getIndexPathForItem(int index) {
  // The reverse of listIndex: index 15 is page 1, slot 3.
  return {index / layoutsPerPage, index % layoutsPerPage};
}

std::optional<int> SBVocalyneMainMenuController::frameSelectedIndex() const {
  if (currentFrameID_.isEmpty()) return {};
  // The search runs over the list now shown, so a classic layout chosen earlier may not be found
  // while the shaped ones are listed, though currentFrameID_ still names it.
  for (int index = 0; index < frameArray_.size(); ++index) {
    if (identifierOf(frameArray_[index]) == currentFrameID_) return index;
  }
  return {};
}

QSizeF SBVocalyneMainMenuController::thumbnailSizeForFrame(const QVariantMap& frame) {
  int ratio = SBFrameFactory::ratioTypeForCustomGrid(frame);
  // A negative ratio means the layout has none of its own. Ratio 1 gives 160 x 90, ratio 2 gives
  // 128 x 160, and anything else 160 x 160.
  if (ratio < 0) ratio = int(SBVocalyneSettings::sharedSettings().ratioType());
  return QSizeF(ratio == 2 ? 128 : 160, ratio == 1 ? 90 : 160);
}

void SBVocalyneMainMenuController::setImageForFrameCell(CollectionViewCell& cell, int index) {
  auto* frameCell = dynamic_cast<SBVocalyneImageCollectionCell*>(&cell);
  if (!frameCell) return;
  const QVariantMap frame = frameArray_[index].toMap();
  const QList<platform::image::Image> thumbnails =
      SBFrameFactory::frameThumbnailsForFrame(frame, thumbnailSizeForFrame(frame), thumbnailBorder);
  if (thumbnails.isEmpty()) return;
  // The first thumbnail is the plain drawing and the last the selected one. The current layout
  // gets them the other way round, so it rests in the selected look and turns plain while
  // highlighted.
  const QImage plain = thumbnails.first().bitmap();
  const QImage selected = thumbnails.last().bitmap();
  const bool current = identifierOf(frame) == currentFrameID_;
  frameCell->imageDisplayView().setImage(current ? selected : plain);
  frameCell->imageDisplayView().setHighlightedImage(current ? plain : selected);
}

std::shared_ptr<CollectionViewCell> SBVocalyneMainMenuController::cellForItem(CollectionView& collectionView,
                                                                              const IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell(cellIdentifier);
  const auto index = getItemIndexForIndexPath(indexPath);
  if (!cell || !index) return cell;
  setImageForFrameCell(*cell, *index);
  const auto cells = frameFactoryAccess_.generateFrames(frameArray_[*index].toMap()).size();
  // The number of frames the factory makes is the number of spots read out. Layouts are counted
  // from 1, so list position 15 with four frames reads in English as "Layout 16, 4 Spots".
  cell->setAccessibilityLabel(QStringLiteral("%1 %2, %3 %4")
                                  .arg(localizedString(QStringLiteral("Layout")))
                                  .arg(*index + 1)
                                  .arg(cells)
                                  .arg(localizedString(cells == 1 ? QStringLiteral("Spot") : QStringLiteral("Spots"))));
  cell->setNeedsLayout();
  return cell;
}

void SBVocalyneMainMenuController::redrawFrameCell(int index) {
  if (auto* cell = mainMenuView_->frameCollectionView().cellForItem(getIndexPathForItem(index))) {
    setImageForFrameCell(*cell, index);
  }
}

void SBVocalyneMainMenuController::didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {
  const auto index = getItemIndexForIndexPath(indexPath);
  if (!index) return;
  const QVariantMap frame = frameArray_[*index].toMap();
  const QString identifier = frame.value(identifierKey).toString();
  const bool changed = identifier != currentFrameID_;
  if (changed) {
    // Looked up before currentFrameID_ changes, because the search goes by it. Both cells are then
    // redrawn, the old one to its plain look and the new one to its selected look.
    const auto previous = frameSelectedIndex();
    currentFrameID_ = identifier;
    if (previous) redrawFrameCell(*previous);
    redrawFrameCell(*index);
  }
  if (mainMenuView_->uniqueFrameButton().isSelected()) {
    // In shaped mode the layout's own ratio becomes the stored one; a layout without one writes
    // the stored ratio back unchanged.
    int ratio = SBFrameFactory::ratioTypeForCustomGrid(frame);
    if (ratio < 0) ratio = int(SBVocalyneSettings::sharedSettings().ratioType());
    SBVocalyneSettings::sharedSettings().setRatioType(ratio);
  }
  const bool pad = traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
  // prepareForSegue finds the layout through currentFrameID_, so the identifier has to be stored
  // by now.
  performSegue(pad ? showiPadTimeSegue : showTimePickerSegue);
  if (changed) collectionView.deselectItem(indexPath, true);
}

void SBVocalyneMainMenuController::didChangeLayoutsPage() {
  const int page = mainMenuView_->pageControl().currentPage();
  CollectionView& collection = mainMenuView_->frameCollectionView();
  collection.setContentOffset(QPointF(page * collection.frame().width(), 0), false);
  resetAccessibilityToPage(page);
  updateArrows(page);
}

void SBVocalyneMainMenuController::resetAccessibilityToPage(int page) {
  mainMenuView_->framePickerAccessibility().setAssetPreviewSection(page);
  mainMenuView_->framePickerAccessibility().setAssetPreviewIndex(0);
}

void SBVocalyneMainMenuController::scrollViewDidScroll(ScrollView& scrollView) {
  // During a drag the page control stays as it is; it follows from scroll events outside a drag.
  if (scrollView.isDragging()) return;
  updatePageControlIndex();
}

void SBVocalyneMainMenuController::updatePageControlIndex() {
  // The cells on show are brought up to the new offset first, or the page found would
  // be the one just left.
  mainMenuView_->frameCollectionView().layoutIfNeeded();
  const auto visible = mainMenuView_->frameCollectionView().indexPathsForVisibleItems();
  const int page = visible.empty() ? 0 : visible.front().section;
  if (page != mainMenuView_->pageControl().currentPage()) mainMenuView_->pageControl().setCurrentPage(page);
  updateArrows(page);
}

void SBVocalyneMainMenuController::updateArrows(int page) {
  // An arrow is hidden at its end of the list, so with a single page both are.
  mainMenuView_->leftArrowImageView().setAlpha(page == 0 ? 0 : 1);
  mainMenuView_->rightArrowImageView().setAlpha(page + 1 == mainMenuView_->pageControl().numberOfPages() ? 0 : 1);
}

void SBVocalyneMainMenuController::didPressRatioButton(Button& sender) {
  SBVocalyneMainMenuView& menu = mainMenuView();
  // Ratios are stored as 0 for 1:1, 1 for 16:9 and 2 for 4:5. Pressing the ratio already stored
  // returns early and spares the reload.
  const int ratio = &sender == &menu.ratioSixteenNineButton() ? 1 : &sender == &menu.ratioFourFiveButton() ? 2 : 0;
  auto& settings = SBVocalyneSettings::sharedSettings();
  if (settings.ratioType() == ratio) return;
  settings.setRatioType(ratio);
  handleRatioDisplay();
}

void SBVocalyneMainMenuController::updateRatioButtonDisplay() {
  const qint64 ratio = SBVocalyneSettings::sharedSettings().ratioType();
  // Any stored value other than 1 or 2 lights 1:1, matching the square that thumbnailSizeForFrame
  // falls back to.
  mainMenuView_->selectRationButton(mainMenuView_->ratioOneOneButton(), ratio != 1 && ratio != 2);
  mainMenuView_->selectRationButton(mainMenuView_->ratioSixteenNineButton(), ratio == 1);
  mainMenuView_->selectRationButton(mainMenuView_->ratioFourFiveButton(), ratio == 2);
}

void SBVocalyneMainMenuController::handleRatioDisplay() {
  updateRatioButtonDisplay();
  // During the first appearance viewWillAppear has just reloaded the cells, so only the buttons
  // need updating.
  if (isFirstLoad) return;
  CollectionView& collection = mainMenuView_->frameCollectionView();
  const auto visible = collection.indexPathsForVisibleItems();
  if (visible.empty()) return;
  std::vector<IndexPath> page;
  for (int row = 0; row < collection.numberOfItems(visible.front().section); ++row) {
    page.push_back({visible.front().section, row});
  }
  collection.reloadItems(page);
}

void SBVocalyneMainMenuController::didSelectClassicButton(Button& sender) {
  SBVocalyneMainMenuView& menu = mainMenuView();
  // selectFrameButton takes any button but the bar's classic one as the shaped choice, so the
  // card's button has to be swapped for the bar's.
  menu.selectFrameButton(&sender == &menu.overlayView().classicButton() ? menu.classicFrameButton() : sender);
  handleFrameDisplay();
}

void SBVocalyneMainMenuController::didSelectUniqueButton(Button& sender) {
  SBVocalyneMainMenuView& menu = mainMenuView();
  menu.selectFrameButton(&sender == &menu.overlayView().uniqueButton() ? menu.uniqueFrameButton() : sender);
  handleFrameDisplay();
}

void SBVocalyneMainMenuController::handleFrameDisplay() {
  // Reads the selection that selectFrameButton has just made, so it must run after it. The shaped
  // list is the three ratio groups joined in the order 1, 2, 3.
  if (mainMenuView_->uniqueFrameButton().isSelected()) {
    frameArray_.clear();
    for (int group = 1; group <= 3; ++group) frameArray_ += SBFrameFactory::customFrameGridsForRatioType(group);
  } else {
    frameArray_ = SBFrameFactory::frameGrids();
  }
  resetAccessibilityToPage(0);
  // Page count and spacing are brought to the new list before the reload, and the collection then
  // goes back to its first page, to agree with the page control and the left arrow.
  mainMenuView_->pageControl().setNumberOfPages(totalPageCount());
  updateCollectionGeometry();
  CollectionView& collection = mainMenuView_->frameCollectionView();
  collection.reloadData();
  collection.setContentOffset(QPointF(0, 0), true);
  mainMenuView_->pageControl().setCurrentPage(0);
  mainMenuView_->leftArrowImageView().setAlpha(0);
  mainMenuView_->rightArrowImageView().setAlpha(1);
  handleRatioDisplay();
}

void SBVocalyneMainMenuController::updateCollectionGeometry() {
  // Brings the collection's frame and the item size, which the view sets in its own layout pass,
  // up to date before they are read.
  mainMenuView_->layoutIfNeeded();
  CollectionView& collection = mainMenuView_->frameCollectionView();
  CollectionViewFlowLayout& layout = collection.layout();
  const double width = collection.frame().width();
  const double height = collection.frame().height();
  const double item = layout.itemSize.width();
  const bool pad = traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
  const bool wide = traitCollection().verticalSizeClass == SizeClass::Compact || (pad && width > height);
  // Both shapes hold 12 slots, 6 x 2 or 4 x 3, which has to equal layoutsPerPage.
  const int columns = wide ? 6 : 4;
  const int rows = wide ? 2 : 3;
  // The free width is shared among the gaps and both edges: at width 375 with items of 72, (375 -
  // 288) / 5 = 17.4. The edges are rounded up to 18 and the gaps down to 17, so 36 + 288 + 51
  // fills 375 exactly.
  const double gap = (width - columns * item) / (columns + 1);
  const double vertical = std::floor((height - rows * item) / (rows + 1));
  const double top = pad ? (wide ? 40 : 18) : vertical;
  const double bottom = pad ? (wide ? 40 : 10) : (wide ? 0 : vertical);
  layout.sectionInset = QMarginsF(std::ceil(gap), top, std::ceil(gap), bottom);
  // The collection scrolls sideways, so lines are columns: the line spacing is
  // horizontal and the item spacing vertical, which keeps a page to its rows.
  layout.minimumLineSpacing = std::floor(gap);
  layout.minimumInteritemSpacing = pad ? std::floor(gap) : vertical;
}

void SBVocalyneMainMenuController::didPressCancel() {
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void SBVocalyneMainMenuController::prepareForSegue(StoryboardSegue& segue, const QVariant& sender) {
  SBViewController::prepareForSegue(segue, sender);
  const auto selected = frameSelectedIndex();
  if (segue.identifier() == showTimePickerSegue || segue.identifier() == showiPadTimeSegue) {
    ViewController* destination = &segue.destinationViewController();
    // On iPad the destination is the navigation controller around the length picker, so the picker
    // is taken from inside it.
    if (auto* navigation = dynamic_cast<NavigationController*>(destination))
      destination = navigation->topViewController();
    auto* time = dynamic_cast<SBVocalyneTimeController*>(destination);
    if (!time || !selected) return;
    SBVocalyneTimeController::restoreChosenLength();
    time->setFrameDictionary(frameArray_[*selected].toMap());
    // Only the sheet gets a picture to show behind it and reports through the delegate; the pushed
    // picker gets neither.
    if (segue.identifier() == showiPadTimeSegue) {
      time->setBackgroundBlurImage(getModalSheetImageForOverlay());
      time->setTimeDelegate(this);
    }
  } else if (segue.identifier() == showEditorSegue) {
    if (auto* editor = dynamic_cast<SBEditorScreenInput*>(&segue.destinationViewController())) {
      editor->setFrameDictionary(frameTimeDictionary_);
    }
  }
}

void SBVocalyneMainMenuController::sbVocalyneTimeContollerDidCancel(SBVocalyneTimeController&) {
  dismiss(true, [this] { mainMenuView_->frameCollectionView().reloadData(); });
}

void SBVocalyneMainMenuController::sbVocalyneTimeContollerDidSelectTime(SBVocalyneTimeController& timeController) {
  // Taken out before the dismissal and captured by value, so the completion does not depend on the
  // sheet's controller. The editor segue waits for the completion, and prepareForSegue then hands
  // over frameTimeDictionary_.
  const QVariantMap frame = timeController.frameDictionary();
  dismiss(true, [this, frame] {
    frameTimeDictionary_ = frame;
    performSegue(showEditorSegue);
  });
}

// The picker drawn into the sheet's size and darkened, shown behind the length sheet.
QImage SBVocalyneMainMenuController::getModalSheetImageForOverlay() {
  const double scale = traitCollection().displayScale;
  QImage image((sheetSize * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.scale(scale, scale);
  const QRectF bounds = view().bounds();
  // Centres the view on the sheet, 8 points higher: a 1024 x 768 view is moved by -242 and -104,
  // so its outer parts fall outside the image.
  painter.translate(sheetSize.width() / 2 - bounds.width() / 2, sheetSize.height() / 2 - 8 - bounds.height() / 2);
  Renderer::render(view(), painter);
  // The tint covers the image in pixels, so the scale and shift have to be undone first.
  painter.resetTransform();
  QColor tint = QColor::fromRgbF(0.11, 0.11, 0.11);
  tint.setAlphaF(0.73);
  painter.fillRect(image.rect(), tint);
  return image;
}

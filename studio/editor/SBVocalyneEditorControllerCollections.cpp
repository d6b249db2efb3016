// The editor's filter strip and style picker: data source and delegate of their three
// collections, the colour pickers' results, and the project's background.
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/image/Image.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneVideoFilterCell.h"
#include "studio/editor/SBVocalyneVideoFiltersView.h"
#include "studio/editor/panels/SBColorPickerView.h"
#include "studio/editor/panels/SBVocalyneVideoStyleAccessibilityElement.h"
#include "studio/editor/panels/SBVocalyneVideoStyleCell.h"
#include "studio/editor/panels/SBVocalyneVideoStyleOptionCell.h"
#include "studio/editor/panels/SBVocalyneVideoStyleTabAccessibilityElement.h"
#include "studio/editor/panels/SBVocalyneVideoStyleView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBVocalyneAsset.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// One controller serves three collections, and `collectionKind` sorts every data source and
// delegate call to the right one. The options collection's `tag` holds the open tab: 0 for
// colours, n for pattern set n - 1, so it must be set before that collection reloads. A chosen
// filter or background is applied through the loading ring helper. The background is kept as one
// string, either a pattern name or a colour's text, and `handleFirstBackgroundColorDisplay` works
// back from it to the tab and option to select.
constexpr double editorCollectionsTabWidth = 56;
// Tells the two kinds of background string apart: text with this prefix is looked up among the
// pattern sets, anything else is read as a colour.
const QString editorCollectionsPatternPrefix = QStringLiteral("stylePack");

// The small picture's file name is the pattern's own name with "Thumbnail" added, so each pattern
// shown needs such a jpg in the bundle.
QImage editorCollectionsThumbnail(const QString& patternName) {
  return sbBundleImage(patternName + QStringLiteral("Thumbnail"), QStringLiteral("jpg"));
}

// Everything that changes the project's look runs with input blocked and the loading
// ring shown, and unblocks once the ring is gone, whatever the work did. The work runs
// only while the editor is still there.
void editorCollectionsWithLoadingRing(SBVocalyneEditorController& editor,
                                      std::function<void(SBVocalyneEditorController&)> work) {
  // Blocking must be matched by exactly one unblocking. There are two ways out: at once when the
  // editor is gone, or after the ring has been hidden.
  Application::shared().beginIgnoringInteractionEvents();
  std::weak_ptr<ViewController> weakEditor = editor.weak_from_this();
  // The work waits until the ring is showing. It should finish before it returns, because the ring
  // is hidden right after it; anything it merely starts would run on without the ring.
  editor.mainEditorView().showLoadingView(true, [weakEditor, work = std::move(work)](bool) {
    const auto shown = std::static_pointer_cast<SBVocalyneEditorController>(weakEditor.lock());
    if (!shown) return Application::shared().endIgnoringInteractionEvents();
    work(*shown);
    shown->mainEditorView().showLoadingView(false, [](bool) { Application::shared().endIgnoringInteractionEvents(); });
  });
}

// The text form a background colour is stored in. The colour is turned into its RGB
// components first, so a grey (or any colour given another way) is stored as RGB too.
QString editorCollectionsColourString(const QColor& colour) {
  // An invalid colour becomes an empty string instead of being converted.
  return colour.isValid() ? sbStringFromColor(platform::image::Color(colour.toRgb())) : QString();
}
}  // namespace

void SBVocalyneEditorController::installStylePickers() {
  filterView_ = std::make_shared<SBVocalyneVideoFiltersView>();
  // The controller registers itself for all three collections, so the views must be stored in
  // `filterView_` and `styleView_`: `collectionKind` compares addresses against them.
  filterView_->filterCollectionView().setDataSource(this);
  filterView_->filterCollectionView().setDelegate(this);
  styleView_ = std::make_shared<SBVocalyneVideoStyleView>();
  for (CollectionView* collection :
       {&styleView_->styleTabCollectionView(), &styleView_->styleOptionsCollectionView()}) {
    collection->setDataSource(this);
    collection->setDelegate(this);
  }
  mainEditorView_->setFilterView(filterView_);
  mainEditorView_->setStyleView(styleView_);
  mainEditorView_->filterBarButton().setAction([this](BarButtonItem&) { didSelectFilter(); });
  mainEditorView_->styleBarButton().setAction([this](BarButtonItem&) { didSelectStyle(); });
}

const SBVocalyneVideoStyleView::StyleOptions& SBVocalyneEditorController::styleOptions() const {
  // The options are loaded on first use and kept. An empty list of pattern sets means "not loaded
  // yet", so if loading gave no sets it would be repeated on each call.
  if (styleOptions_.patternSets.empty()) styleOptions_ = SBVocalyneVideoStyleView::getStyleArrayOptions();
  return styleOptions_;
}

SBVocalyneEditorController::EditorCollection SBVocalyneEditorController::collectionKind(
    const CollectionView& collectionView) const {
  if (filterView_ && &collectionView == &filterView_->filterCollectionView()) return EditorCollection::Filters;
  if (styleView_ && &collectionView == &styleView_->styleOptionsCollectionView()) return EditorCollection::StyleOptions;
  // Tabs are the fallback: any collection that is neither of the two above, or that asks before
  // the views exist, is treated as the tab strip.
  return EditorCollection::StyleTabs;
}

// ---------------------------------------------------------------------------------
// Data source and delegate.

int SBVocalyneEditorController::numberOfItems(CollectionView& collectionView, int) {
  switch (collectionKind(collectionView)) {
    case EditorCollection::Filters:
      return int(QXVideoCompositorFilter::filterNames().size());
    case EditorCollection::StyleOptions:
      // The number of options depends on the open tab, which is read from the tag. After the tag
      // changes, the collection has to be reloaded or its count and contents no longer agree.
      return styleOptions().optionCount(int(collectionView.tag()));
    case EditorCollection::StyleTabs:
      return styleOptions().tabCount();
  }
  return 0;
}

std::shared_ptr<CollectionViewCell> SBVocalyneEditorController::cellForItem(CollectionView& collectionView,
                                                                            const IndexPath& indexPath) {
  switch (collectionKind(collectionView)) {
    case EditorCollection::Filters:
      return filterCollectionViewCellForItem(collectionView, indexPath);
    case EditorCollection::StyleOptions:
      return styleOptionsCollectionViewCellForItem(collectionView, indexPath);
    case EditorCollection::StyleTabs:
      return styleTabCollectionViewCellForItem(collectionView, indexPath);
  }
  return nullptr;
}

void SBVocalyneEditorController::didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {
  switch (collectionKind(collectionView)) {
    case EditorCollection::Filters:
      return filterCollectionViewDidSelectItem(indexPath);
    case EditorCollection::StyleOptions:
      return styleOptionsCollectionViewDidSelectItem(collectionView, indexPath);
    case EditorCollection::StyleTabs:
      return styleTabCollectionViewDidSelectItem(indexPath);
  }
}

// The tabs, 56 points each, are centred when they leave room.
std::optional<QMarginsF> SBVocalyneEditorController::insetForSection(CollectionView& collectionView, int) {
  switch (collectionKind(collectionView)) {
    case EditorCollection::Filters:
      // `QMarginsF` takes left, top, right and bottom, so this is 2 at the sides, 4 above and
      // nothing below.
      return QMarginsF(2, 4, 2, 0);
    case EditorCollection::StyleOptions:
      return QMarginsF(8, 8, 8, 8);
    case EditorCollection::StyleTabs: {
      const double tabsWidth = editorCollectionsTabWidth * styleOptions().tabCount();
      const double width = collectionView.bounds().width();
      // Half of the spare width goes on the left. With 5 tabs in a width of 320 the tabs take 280,
      // and the inset is (320 - 280) / 2 = 20. Tabs that fill or exceed the width start at 0.
      return QMarginsF(tabsWidth < width ? (width - tabsWidth) / 2 : 0, 0, 0, 0);
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------
// Filters.

std::shared_ptr<CollectionViewCell> SBVocalyneEditorController::filterCollectionViewCellForItem(
    CollectionView& collectionView, const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBVocalyneVideoFilterCell>(
      collectionView.dequeueReusableCell(SBVocalyneVideoFilterCell::reuseIdentifier));
  // `value` gives an empty name for a row outside the list instead of failing. The name serves as
  // label, as accessibility text and as part of the image's file name.
  const QString name = QXVideoCompositorFilter::filterNames().value(indexPath.row);
  cell->filterLabel().setText(name);
  cell->filterImage().setImage(sbBundleImage(QStringLiteral("filter_%1").arg(name)));
  cell->setAccessibilityLabel(name);
  return cell;
}

void SBVocalyneEditorController::filterCollectionViewDidSelectItem(const IndexPath& indexPath) {
  // The row is turned into a name and the name into the filter's type, so the strip's order need
  // not follow the type numbers.
  const int type = QXVideoCompositorFilter::filterFromName(QXVideoCompositorFilter::filterNames().value(indexPath.row));
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // Choosing the filter already in use ends here, without blocking input or showing the ring.
  if (project && int(project->filterType()) == type) return;
  editorCollectionsWithLoadingRing(*this, [type](SBVocalyneEditorController& editor) {
    // The preview can be absent, but the grid's background is updated in either case, so that it
    // matches the chosen filter.
    if (SBVideoPreviewView* preview = editor.videoPreviewView()) preview->applyFilter(type);
    editor.gridView().updateBackgroundImageForFilter(type);
  });
}

// ---------------------------------------------------------------------------------
// Style tabs and options.

std::shared_ptr<CollectionViewCell> SBVocalyneEditorController::styleTabCollectionViewCellForItem(
    CollectionView& collectionView, const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBVocalyneVideoStyleCell>(
      collectionView.dequeueReusableCell(SBVocalyneVideoStyleCell::reuseIdentifier));
  const int tab = indexPath.row;
  // Tab 0 stands for the colours. The pattern sets follow from tab 1, which is why they are
  // indexed with `tab - 1` from here on.
  if (tab == 0) {
    cell->setLineLayerHidden(false);
    cell->styleImageView().setImage(sbBundleImage(QStringLiteral("ColorWheel")));
    cell->setAccessibilityLabel(localizedString(QStringLiteral("Color Background Options")));
    return cell;
  }
  // A set is represented by its first pattern. The set itself is indexed without a range check, so
  // the tab must not exceed the number of sets.
  cell->styleImageView().setImage(editorCollectionsThumbnail(styleOptions().patternSets[tab - 1].value(0)));
  // The last tab has no line: with 5 tabs, tab 4 gives 4 + 1 = 5 and hides it. The state is set on
  // every path because a reused cell may come from another position.
  cell->setLineLayerHidden(collectionView.numberOfItems(0) == tab + 1);
  cell->setAccessibilityLabel(QStringLiteral("%1 %2").arg(localizedString(QStringLiteral("Pattern Set"))).arg(tab));
  return cell;
}

std::shared_ptr<CollectionViewCell> SBVocalyneEditorController::styleOptionsCollectionViewCellForItem(
    CollectionView& collectionView, const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBVocalyneVideoStyleOptionCell>(
      collectionView.dequeueReusableCell(SBVocalyneVideoStyleOptionCell::reuseIdentifier));
  ImageView& image = cell->styleOptionImageView();
  const int tab = int(collectionView.tag());
  const int item = indexPath.row;
  if (tab != 0) {
    // Cells are reused between the tabs, so the background colour is set here too; otherwise a
    // swatch's colour could remain behind a pattern.
    image.setBackgroundColor(sbAppControlBackgroundColor());
    image.setImage(editorCollectionsThumbnail(styleOptions().patternSets[tab - 1].value(item)));
    // Spoken numbers start at 1, so item 0 is read as "Pattern 1".
    cell->setAccessibilityLabel(QStringLiteral("%1 %2").arg(localizedString(QStringLiteral("Pattern"))).arg(item + 1));
    return cell;
  }
  const QColor colour = styleOptions().colours.value(item);
  // An opaque colour is shown as a plain swatch. A colour with any transparency is no swatch but
  // the entry for the colour picker, and gets the wheel picture.
  if (colour.alphaF() >= 1) {
    image.setBackgroundColor(colour);
    // Removes the picture a reused cell may still carry, which would cover the colour.
    image.setImage({});
    // The names list starts with "Clear", which the backgrounds do not offer.
    cell->setAccessibilityLabel(localizedString(sbAppTextNameColorsArray().value(item + 1)));
  } else {
    image.setBackgroundColor(sbAppControlBackgroundColor());
    image.setImage(sbBundleImage(QStringLiteral("ColorWheel")));
    cell->setAccessibilityLabel(localizedString(QStringLiteral("Color Picker")));
  }
  return cell;
}

void SBVocalyneEditorController::styleOptionsCollectionViewDidSelectItem(CollectionView& collectionView,
                                                                         const IndexPath& indexPath) {
  const int tab = int(collectionView.tag());
  const int item = indexPath.row;
  SBVocalyneVideoStyleAccessibilityElement& element = styleView_->styleAccessibilityElement();
  SBVocalyneEditorView& host = mainEditorView();
  // A pattern is applied by its name, which itself becomes the background string. The preview
  // index is moved first, as it is for a plain colour below.
  if (tab != 0) {
    element.setAssetPreviewIndex(item);
    updateBackgroundViewWithColor(styleOptions().patternSets[tab - 1].value(item));
    return;
  }
  // The last item of the colour tab opens the picker, so the transparent entry that draws the
  // wheel has to be the last in the list.
  if (item == styleOptions().optionCount(0) - 1) {
    // If the editor's own colour picker is showing, tapping the item again closes it and no system
    // picker opens.
    if (host.colorPickerView()) {
      host.showColorPickerView(false);
    } else {
      // With a pattern background the colour string reads as opaque white.
      selectedPickerColor_ = sbColorFromString(gridView().videoBackgroundColor()).toQColor();
      auto picker = std::make_shared<ColorPickerViewController>();
      // Backgrounds are opaque, so the picker offers no alpha.
      picker->setSupportsAlpha(false);
      picker->setSelectedColor(selectedPickerColor_);
      picker->setDelegate(this);
      present(picker, true);
    }
    element.setAssetPreviewIndex(item);
    return;
  }
  // A plain swatch replaces whatever was being picked, so an open colour picker is closed before
  // the new background is applied.
  if (host.colorPickerView()) host.showColorPickerView(false);
  element.setAssetPreviewIndex(item);
  updateBackgroundViewWithColor(editorCollectionsColourString(styleOptions().colours.value(item)));
}

void SBVocalyneEditorController::styleTabCollectionViewDidSelectItem(const IndexPath& indexPath) {
  CollectionView& options = styleView_->styleOptionsCollectionView();
  // Tapping the open tab changes nothing, which keeps the scroll position of its options.
  if (indexPath.row == options.tag()) return;
  SBVocalyneEditorView& host = mainEditorView();
  if (host.colorPickerView()) host.showColorPickerView(false);
  styleView_->styleAccessibilityElement().setAssetPreviewIndex(0);
  // The tag comes before the reload because the data source reads it to count and build the cells.
  // The scroll position is then set to the start, as the old offset belonged to another tab's
  // options. The project's background stays unchanged until an option is chosen.
  options.setTag(indexPath.row);
  options.reloadData();
  options.setContentOffset(QPointF(0, 0));
  // Posted last, when the new options are in place, so that assistive technology is pointed at the
  // options element with its index already back at 0.
  platform::foundation::NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification,
                                                                 &styleView_->styleAccessibilityElement());
}

// ---------------------------------------------------------------------------------
// Colour pickers.

void SBVocalyneEditorController::colorPickerViewControllerDidSelectColor(ColorPickerViewController& picker) {
  // The colour is just remembered here; the background changes once, when the picker finishes, and
  // not for each colour tried.
  selectedPickerColor_ = picker.selectedColor();
}

void SBVocalyneEditorController::colorPickerViewControllerDidFinish(ColorPickerViewController&) {
  // This runs even when no colour was picked, and then uses the value that was stored before the
  // picker opened.
  updateBackgroundViewWithColor(editorCollectionsColourString(selectedPickerColor_));
}

void SBVocalyneEditorController::sbColorPickerViewDidFinishPickingColor(SBColorPickerView&, const QColor& colour,
                                                                        bool stillMoving) {
  // Colours reported during a drag are skipped, since each one applied would block input and show
  // the loading ring.
  if (!stillMoving) updateBackgroundViewWithColor(editorCollectionsColourString(colour));
}

void SBVocalyneEditorController::sbColorPickerViewDidDismiss(SBColorPickerView&) {}

void SBVocalyneEditorController::didSelectCloseColor() { mainEditorView().showColorPickerView(false); }

// ---------------------------------------------------------------------------------
// The project's background.

void SBVocalyneEditorController::updateBackgroundViewWithColor(const QString& background) {
  // The string is captured by value because the work runs later, when the caller's string may be
  // gone.
  editorCollectionsWithLoadingRing(
      *this, [background](SBVocalyneEditorController& editor) { editor.gridView().updateBackgroundColor(background); });
}

// Finds the tab that the current background belongs to. A pattern in `sets[2]` gives tab 3; a
// colour, or a pattern name found in no set, gives tab 0.
int SBVocalyneEditorController::currentSelectedStyleOptionTab() {
  const QString background = gridView().videoBackgroundColor();
  if (!background.startsWith(editorCollectionsPatternPrefix)) return 0;
  const auto& sets = styleOptions().patternSets;
  for (size_t set = 0; set < sets.size(); ++set) {
    if (sets[set].contains(background)) return int(set) + 1;
  }
  return 0;
}

int SBVocalyneEditorController::currentSelectedStyleOption() {
  const QString background = gridView().videoBackgroundColor();
  if (background.startsWith(editorCollectionsPatternPrefix)) {
    for (const QStringList& set : styleOptions().patternSets) {
      // The position counts within the set, not across all sets. The sets are searched in the same
      // order as in `currentSelectedStyleOptionTab`, so both methods stop at the same set.
      if (const auto index = set.indexOf(background); index >= 0) return int(index);
    }
    return 0;
  }
  const platform::image::Color stored = sbColorFromString(background);
  const QList<QColor>& colours = styleOptions().colours;
  for (qsizetype i = 0; i < colours.size(); ++i) {
    if (sbAppIsEqualToColorAccurate(platform::image::Color(colours[i]), stored)) return int(i);
  }
  // A colour that matches no swatch must have come from elsewhere, so the last entry, the picker,
  // is selected. With 12 colours that is index 11.
  return int(colours.size()) - 1;
}

// Brings the style picker in line with the stored background and changes nothing in the project.
// Tab and option are worked out separately from the same string, and the accessibility elements
// get the same indexes as the collections.
void SBVocalyneEditorController::handleFirstBackgroundColorDisplay() {
  const int tab = currentSelectedStyleOptionTab();
  styleView_->styleTabAccessibilityElement().setAssetPreviewIndex(tab);
  styleView_->styleTabCollectionView().selectItem(IndexPath{0, tab}, false, CollectionView::ScrollPosition::Centre);
  const int option = currentSelectedStyleOption();
  styleView_->styleAccessibilityElement().setAssetPreviewIndex(option);
  CollectionView& options = styleView_->styleOptionsCollectionView();
  // Tag, reload, select: the option's index is meaningful only once the collection holds the items
  // of the right tab.
  options.setTag(tab);
  options.reloadData();
  options.selectItem(IndexPath{0, option}, false, CollectionView::ScrollPosition::Centre);
}

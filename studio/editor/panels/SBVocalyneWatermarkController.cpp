/*
 * Runs the panel that edits the one watermark on the video, as a text or as a picture. Two tables
 * share this object as data source and delegate, so the table callbacks first compare the table's
 * address to tell the settings from the font list. Rows are filled from the layer's current state,
 * and control actions write straight back to that layer, so a reloaded row shows what the layer
 * holds. Typing happens in a separate overlay laid over the panel's superview. Picked pictures are
 * scaled on a worker queue, then saved and applied on the main queue. The video view has to be set
 * before the panel appears, because the layer is reached through it without a check.
 */
#include "studio/editor/panels/SBVocalyneWatermarkController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/UniformType.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "studio/common/QXPHAssetPhotoManager.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/editor/Logging.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/panels/SBVocalyneInputWatermarkView.h"
#include "studio/editor/panels/SBVocalyneWatermarkAdjustCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkColorCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkColorPickerCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkFieldCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkFontCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkImageCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkOpacityCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkSizeCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkSwitchCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkTypeCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkView.h"
#include "studio/editor/panels/SBWatermarkPictureImport.h"
#include "studio/overlays/SBResizeEditingFrame.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using platform::foundation::DispatchQueue;
using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// An identifier has to be registered on a table before that table can dequeue it. The font
// identifier is registered on both tables, and the swatch identifier on each strip of swatches.
const QString watermarkSwitchCellIdentifier = QStringLiteral("WatermarkSwitchCell");
const QString watermarkFontTypeCellIdentifier = QStringLiteral("WatermarkFontTypeCell");
const QString watermarkImageCellIdentifier = QStringLiteral("WatermarkImageCell");
const QString watermarkTypeCellIdentifier = QStringLiteral("WatermarkTypeCell");
const QString watermarkEditTextFieldCellIdentifier = QStringLiteral("WatermarkEditTextFieldCell");
const QString watermarkColorPickerCellIdentifier = QStringLiteral("WatermarkColorPickerCell");
const QString watermarkOpacityCellIdentifier = QStringLiteral("WatermarkOpacityCell");
const QString watermarkFontSizeCellIdentifier = QStringLiteral("WatermarkFontSizeCell");
const QString watermarkAdjustCellIdentifier = QStringLiteral("SBVocalyneWatermarkAdjustCell");
const QString watermarkColorCellIdentifier = QStringLiteral("WatermarkColorCell");
// The swatch strips carry their row number as tag; the fill row is this one.
constexpr int watermarkFillColorTag = SBVocalyneWatermarkController::TextFillRow;
constexpr double watermarkFontListRowHeight = 44;
constexpr double watermarkFontPreviewSize = 14;

// Builds the closure a table calls when it needs a new cell of this class. Cell must be
// constructible from a style and an identifier. The static casts after each dequeue rely on the
// identifier having been registered with exactly the class they name.
template <typename Cell>
TableView::CellFactory watermarkCellFactory() {
  return [](const QString& identifier) { return std::make_shared<Cell>(TableViewCell::Style::Default, identifier); };
}

QString watermarkLocalized(const char* text) { return localizedString(QString::fromLatin1(text)); }
}  // namespace

// The constructor is private, so std::make_shared cannot reach it and the object is wrapped by
// hand. Creating the panel only here ensures a shared owner exists, which self() needs.
std::shared_ptr<SBVocalyneWatermarkController> SBVocalyneWatermarkController::create() {
  return std::shared_ptr<SBVocalyneWatermarkController>(new SBVocalyneWatermarkController());
}

SBVocalyneWatermarkController::SBVocalyneWatermarkController() : SBViewController(FromStoryboard{}) {
  isFirstLoad = true;
}

SBVocalyneWatermarkController::~SBVocalyneWatermarkController() = default;

// Works only once a shared_ptr owns the panel, so it must not be called from the constructor.
// Asynchronous work turns the result into a weak pointer at once, so a pending callback does not
// keep a closed panel alive.
std::shared_ptr<SBVocalyneWatermarkController> SBVocalyneWatermarkController::self() {
  return std::static_pointer_cast<SBVocalyneWatermarkController>(shared_from_this());
}

SBVocalyneWatermarkView& SBVocalyneWatermarkController::watermarkView() {
  // Asking for the view makes loadView run if it has not yet, which is what sets watermarkView_.
  // Without this call the dereference below could meet a null pointer.
  view();
  return *watermarkView_;
}

// Looks the layer up on each call instead of keeping it. Both the video view and its watermark
// view must exist by then, as neither pointer is tested.
SBWatermark& SBVocalyneWatermarkController::watermark() const { return *vocalyneVideoView_->watermarkView(); }

// Creates the input overlay along with the panel but leaves it out of the view tree;
// showWatermarkInputView adds it when typing starts. Code that uses watermarkInputView_ therefore
// needs the view to have been loaded.
void SBVocalyneWatermarkController::loadView() {
  watermarkView_ = std::make_shared<SBVocalyneWatermarkView>();
  watermarkInputView_ = std::make_shared<SBVocalyneInputWatermarkView>();
  setView(watermarkView_);
}

void SBVocalyneWatermarkController::viewDidLoad() {
  SBViewController::viewDidLoad();
  // Cells are registered before the tables get their data source below, so no table can ask for a
  // row whose identifier it does not know.
  registerCells();
  // The actions here capture a plain this. A strong pointer would close a cycle: the panel owns
  // the view, the view its button, the button the action, and the action the panel.
  watermarkView_->closeButton().addAction(TouchUpInside, [this](Control& sender) { didPressCloseFont(sender); });
  // The overlay is placed by explicit constraints in showWatermarkInputView. Constraints derived
  // from its frame would compete with those, so they are turned off.
  watermarkInputView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  TextField& input = watermarkInputView_->watermarkTextField();
  input.setDelegate(this);
  // Hangs on the end of editing, not on a particular key or button, so the overlay closes
  // whichever way the field loses its focus, including the resign in handleWatermarkDismissal.
  input.addAction(EditingDidEnd, [this](Control&) { finishTextEditing(); });
  watermarkInputView_->clearButton().addAction(TouchUpInside, [this](Control& sender) { didPressClearText(sender); });
  for (TableView* table : {&watermarkView_->watermarkTableView(), &watermarkView_->fontTableView()}) {
    table->setDelegate(this);
    table->setDataSource(this);
  }
}

void SBVocalyneWatermarkController::registerCells() {
  TableView& settings = watermarkView_->watermarkTableView();
  settings.registerCellClass(watermarkSwitchCellIdentifier, watermarkCellFactory<SBVocalyneWatermarkSwitchCell>());
  settings.registerCellClass(watermarkFontTypeCellIdentifier, watermarkCellFactory<SBVocalyneWatermarkFontCell>());
  settings.registerCellClass(watermarkImageCellIdentifier, watermarkCellFactory<SBVocalyneWatermarkImageCell>());
  settings.registerCellClass(watermarkTypeCellIdentifier, watermarkCellFactory<SBVocalyneWatermarkTypeCell>());
  settings.registerCellClass(watermarkEditTextFieldCellIdentifier,
                             watermarkCellFactory<SBVocalyneWatermarkFieldCell>());
  settings.registerCellClass(watermarkColorPickerCellIdentifier,
                             watermarkCellFactory<SBVocalyneWatermarkColorPickerCell>());
  settings.registerCellClass(watermarkOpacityCellIdentifier, watermarkCellFactory<SBVocalyneWatermarkOpacityCell>());
  settings.registerCellClass(watermarkFontSizeCellIdentifier, watermarkCellFactory<SBVocalyneWatermarkSizeCell>());
  settings.registerCellClass(watermarkAdjustCellIdentifier, watermarkCellFactory<SBVocalyneWatermarkAdjustCell>());
  // The font list is a table of its own with its own registry, so the font cell has to be
  // registered here a second time.
  watermarkView_->fontTableView().registerCellClass(watermarkFontTypeCellIdentifier,
                                                    watermarkCellFactory<SBVocalyneWatermarkFontCell>());
}

void SBVocalyneWatermarkController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  // The layer is read only on the first appearance. From then on didSelectTypeButton and the
  // typing callbacks keep the mode and the string in step with it, and coming back to the panel
  // leaves both alone.
  if (!isFirstLoad) return;
  watermarkString_ = watermark().textString();
  watermarkTextMode_ = !watermark().watermarkImageOn();
  isFirstLoad = false;
  // The row counts depend on the mode just read, which starts out as text. For a layer in picture
  // mode the reload moves the table from 1, 8 and 0 rows to 1, 0 and 4.
  watermarkView_->watermarkTableView().reloadData();
}

// ---------------------------------------------------------------------------------
// Settings table and font list.

int SBVocalyneWatermarkController::numberOfSections(TableView& tableView) {
  // The settings table keeps its three sections in both modes, and the unused one simply has no
  // rows. Section numbers therefore stay the same, and index paths such as {TextSection,
  // TextFontRow} can be written as constants.
  return &tableView == &watermarkView_->fontTableView() ? 1 : 3;
}

int SBVocalyneWatermarkController::numberOfRows(TableView& tableView, int section) {
  if (&tableView == &watermarkView_->fontTableView()) return int(fontTextSupportedArray().size());
  switch (section) {
    case TypeSection:
      return 1;
    case TextSection:
      // The row count enumerators come last in their enums and so equal the number of rows: 8 for
      // text and 4 for a picture. A new row must go before them, and needs a height and a cell as
      // well.
      return watermarkTextMode_ ? textRowCount : 0;
    default:
      return watermarkTextMode_ ? 0 : imageRowCount;
  }
}

double SBVocalyneWatermarkController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  // The font list must be answered first. Its rows are all in section 0, which the switch below
  // would take for the type section and give a height of 42.
  if (&tableView == &watermarkView_->fontTableView()) return watermarkFontListRowHeight;
  const int row = indexPath.row;
  switch (indexPath.section) {
    case TypeSection:
      return 42;
    case ImageSection:
      return row == ImageOpacityRow ? 70 : 44;
    default:
      break;
  }
  // Only text rows get this far. With the type row of 42, the text mode adds up to 42 + 44 + 48 +
  // 44 + 60 + 96 + 96 + 70 + 44 = 544, and the picture mode to 42 + 44 + 44 + 70 + 44 = 244.
  switch (row) {
    case TextFieldRow:
      return 48;
    case TextAdjustRow:
      return 60;
    case TextFillRow:
    case TextStrokeRow:
      return 96;
    case TextOpacityRow:
      return 70;
    default:
      return 44;
  }
}

std::shared_ptr<TableViewCell> SBVocalyneWatermarkController::cellForRow(TableView& tableView,
                                                                         const IndexPath& indexPath) {
  if (&tableView == &watermarkView_->fontTableView()) return fontListCell(tableView, indexPath.row);
  return settingsCell(tableView, indexPath);
}

// Picks the cell by elimination: the type row, then the switch and opacity rows that both modes
// have, then the one remaining picture row, and last the rows only a text has. The order matters,
// because the later branches assume the earlier rows are gone. Cells are reused, so values are set
// on every pass and actions are added only once.
std::shared_ptr<TableViewCell> SBVocalyneWatermarkController::settingsCell(TableView& table,
                                                                           const IndexPath& indexPath) {
  SBWatermark& layer = watermark();
  const int section = indexPath.section;
  const int row = indexPath.row;
  if (section == TypeSection) {
    auto cell =
        std::static_pointer_cast<SBVocalyneWatermarkTypeCell>(table.dequeueReusableCell(watermarkTypeCellIdentifier));
    // A reused cell still carries its actions. Adding them again would run the handler once more
    // per tap for each time the row had been shown.
    if (!cell->textButton().hasActions()) {
      for (Button* button : {&cell->textButton(), &cell->imageButton()}) {
        button->addAction(TouchUpInside, [this](Control& sender) { didSelectTypeButton(sender); });
      }
      cell->imageButton().setTag(SBVocalyneWatermarkTypeCell::imageIndex);
    }
    cell->selectButtonAtIndex(watermarkTextMode_ ? SBVocalyneWatermarkTypeCell::textIndex
                                                 : SBVocalyneWatermarkTypeCell::imageIndex);
    cell->setNeedsLayout();
    return cell;
  }
  // The same row number means different things in the two sections: row 3 is the shadow of a
  // picture but the alignment and size row of a text. The section therefore chooses the
  // enumerator, and the casts bring the two enum types to a common int.
  const bool displayRow = row == (section == TextSection ? int(TextDisplayRow) : int(ImageDisplayRow));
  const bool shadowRow = row == (section == TextSection ? int(TextShadowRow) : int(ImageShadowRow));
  if (displayRow || shadowRow) {
    auto cell = std::static_pointer_cast<SBVocalyneWatermarkSwitchCell>(
        table.dequeueReusableCell(watermarkSwitchCellIdentifier));
    Switch& toggle = cell->displaySwitch();
    if (!toggle.hasActions()) {
      toggle.addAction(ValueChanged, [this](Control& sender) { didChangeSwitchValue(sender); });
    }
    const QString title = watermarkLocalized(displayRow ? "Display Watermark" : "Shadow");
    cell->textLabel().setText(title);
    if (displayRow) toggle.setAccessibilityLabel(title);
    // The tag is how didChangeSwitchValue tells the two switches apart. It is set on each pass,
    // outside the guard above, because a cell that last served the display row can come back as
    // the shadow row.
    toggle.setTag(displayRow ? DisplaySwitchTag : ShadowSwitchTag);
    toggle.setOn(displayRow ? layer.watermarkOn() : layer.textShadowOn());
    return cell;
  }
  // Row 6 for a text and row 2 for a picture. Both show and change the same opacity value of the
  // layer.
  if (row == (section == TextSection ? int(TextOpacityRow) : int(ImageOpacityRow))) {
    auto cell = std::static_pointer_cast<SBVocalyneWatermarkOpacityCell>(
        table.dequeueReusableCell(watermarkOpacityCellIdentifier));
    Slider& slider = cell->opacitySlider();
    if (!slider.hasActions()) {
      slider.addAction(ValueChanged, [this](Control& sender) { didChangeWatermarkOpacity(sender); });
      // Releasing outside the slider counts as well. A finger often drifts off the track during a
      // drag, and without that event the final value would not be sent.
      slider.addAction(TouchUpInside | TouchUpOutside,
                       [this](Control& sender) { didChangeWatermarkOpacityFinal(sender); });
    }
    slider.setValue(layer.textOpacity());
    return cell;
  }
  // The display, shadow and opacity rows have been handled above, so the only picture row left is
  // the one that opens the photo picker.
  if (section == ImageSection) {
    auto cell = table.dequeueReusableCell(watermarkImageCellIdentifier);
    cell->imageView().setImage(sbBundleImage(QStringLiteral("WatermarkImage")));
    return cell;
  }
  switch (row) {
    case TextFieldRow: {
      auto cell = std::static_pointer_cast<SBVocalyneWatermarkFieldCell>(
          table.dequeueReusableCell(watermarkEditTextFieldCellIdentifier));
      cell->displayTextField().setDelegate(this);
      cell->displayTextField().setText(layer.textString());
      return cell;
    }
    case TextFontRow: {
      auto cell = table.dequeueReusableCell(watermarkFontTypeCellIdentifier);
      const QString face = layer.textFont().faceName();
      cell->detailTextLabel().setText(face);
      // The name is drawn in its own face, so the row doubles as a preview. The size is fixed and
      // does not follow the layer's text size.
      cell->detailTextLabel().setFont(Font(face, watermarkFontPreviewSize));
      cell->setAccessibilityLabel(QStringLiteral("%1, %2").arg(watermarkLocalized("Font"), face));
      return cell;
    }
    case TextAdjustRow: {
      auto cell = std::static_pointer_cast<SBVocalyneWatermarkAdjustCell>(
          table.dequeueReusableCell(watermarkAdjustCellIdentifier));
      if (!cell->leftAlignButton().hasActions()) {
        // The tags run 0, 1, 2 for left, centre and right, in the order of the list below.
        // didSelectTextAlignment passes the tag to the layer as the alignment, so reordering the
        // list would change what the buttons do.
        int alignment = 0;
        for (Button* button : {&cell->leftAlignButton(), &cell->centerAlignButton(), &cell->rightAlignButton()}) {
          button->setTag(alignment++);
          button->addAction(TouchUpInside, [this](Control& sender) { didSelectTextAlignment(sender); });
        }
        cell->textSizeMinusButton().addAction(TouchUpInside,
                                              [this](Control& sender) { didSelectTextFontSizeDecrease(sender); });
        cell->textSizePlusButton().addAction(TouchUpInside,
                                             [this](Control& sender) { didSelectTextFontSizeIncrease(sender); });
        cell->textSpaceMinusButton().addAction(TouchUpInside,
                                               [this](Control& sender) { didSelectTextKernDecrease(sender); });
        cell->textSpacePlusButton().addAction(TouchUpInside,
                                              [this](Control& sender) { didSelectTextKernIncrease(sender); });
      }
      return cell;
    }
    // Reached by the fill and stroke rows only, numbers 4 and 5. configureColorRow tells them
    // apart by that number.
    default: {
      auto cell = table.dequeueReusableCell(watermarkColorPickerCellIdentifier);
      configureColorRow(*cell, row);
      return cell;
    }
  }
}

// Fills a row for either colour. The cell must come from the colour picker identifier, since the
// cast below is unchecked. The row number is also stored as the strip's tag, so the swatch
// callbacks, which see only the strip, know which colour they serve.
void SBVocalyneWatermarkController::configureColorRow(TableViewCell& row, int rowNumber) {
  auto& cell = static_cast<SBVocalyneWatermarkColorPickerCell&>(row);
  const bool fill = rowNumber == watermarkFillColorTag;
  cell.colorLabel().setText(watermarkLocalized(fill ? "Fill:" : "Stroke:"));
  cell.accessibilityColorDisplayControl().setAccessibilityLabel(
      QStringLiteral("%1, %2").arg(watermarkLocalized(fill ? "Fill Color Picker" : "Stroke Color Picker"),
                                   watermarkLocalized("Double tap to set color")));
  CollectionView& swatches = cell.colorCollectionView();
  // The data source is still missing only on a strip that has not been through here, as it is set
  // a few lines down. The swatch class is thus registered once per strip, and before the strip can
  // ask for a cell.
  if (!swatches.dataSource()) {
    swatches.registerCellClass(watermarkColorCellIdentifier, [](const QString& identifier) {
      return std::make_shared<SBVocalyneWatermarkColorCell>(identifier);
    });
  }
  // Set on every pass, because a reused cell may have held the other colour. With a stale tag the
  // strip would mark and change the wrong one.
  swatches.setTag(rowNumber);
  swatches.setDelegate(this);
  swatches.setDataSource(this);
  const platform::image::Color current = fill ? watermark().textColor() : watermark().textStrokeColor();
  const auto& colours = sbAppTextColorsArray();
  // Scrolls the strip to the layer's current colour. A colour that is not in the palette matches
  // nothing and leaves the selection as it was; if two entries matched, the later one would win.
  for (int index = 0; index < colours.size(); ++index) {
    if (sbAppIsEqualToColorAccurate(colours[index], current)) {
      swatches.selectItem({0, index}, false, CollectionView::ScrollPosition::Centre);
    }
  }
}

std::shared_ptr<TableViewCell> SBVocalyneWatermarkController::fontListCell(TableView& table, int row) {
  auto cell =
      std::static_pointer_cast<SBVocalyneWatermarkFontCell>(table.dequeueReusableCell(watermarkFontTypeCellIdentifier));
  // value() returns an empty name for a row outside the list, where indexing would be out of
  // bounds.
  const QString face = fontTextSupportedArray().value(row);
  cell->textLabel().setText(face);
  cell->textLabel().setFont(Font(face, watermarkFontPreviewSize));
  // The settings table uses this cell class with the face in its detail label. Here the face is
  // the main label and the detail label stays empty.
  cell->detailTextLabel().setText({});
  cell->setAccessibilityLabel(face);
  // The mark is worked out from the layer each time a row is built, so rows scrolled into view
  // after a choice in didSelectFontAtRow are right without a reload.
  cell->setCheckmarkShown(face == watermark().textFont().faceName());
  return cell;
}

void SBVocalyneWatermarkController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  if (&tableView == &watermarkView_->fontTableView()) {
    didSelectFontAtRow(indexPath.row);
  } else if (indexPath.section == TextSection && indexPath.row == TextFontRow) {
    watermarkView_->showFontTableView(true);
  } else if (indexPath.section == ImageSection && indexPath.row == ImageChooseRow && mainEditorController_) {
    mainEditorController_->showPhotoPicker();
  }
  // Runs for each row, including those that do nothing, so no row keeps its highlight after a tap.
  tableView.deselectRow(indexPath, true);
}

// The new face keeps the current size, then the size is fitted to the box; the list stays open.
void SBVocalyneWatermarkController::didSelectFontAtRow(int row) {
  SBWatermark& layer = watermark();
  const QString face = fontTextSupportedArray().value(row);
  layer.setTextFont(Font(face, layer.textFontSize()));
  layer.adjustFontSizeToFitBounds();
  TableView& fonts = watermarkView_->fontTableView();
  // Moves the mark by touching only the rows on screen, which avoids reloading the list under the
  // user's finger. Rows out of sight get theirs from fontListCell when they are next built.
  for (const IndexPath& visible : fonts.indexPathsForVisibleRows()) {
    if (auto* cell = dynamic_cast<SBVocalyneWatermarkFontCell*>(fonts.cellForRow(visible))) {
      cell->setCheckmarkShown(visible.row == row);
    }
  }
  // The settings row behind the list still names the old face, so it is rebuilt from the layer.
  watermarkView_->watermarkTableView().reloadRows({{TextSection, TextFontRow}});
}

// ---------------------------------------------------------------------------------
// Swatches.

int SBVocalyneWatermarkController::numberOfItems(CollectionView&, int) { return int(sbAppTextColorsArray().size()); }

std::shared_ptr<CollectionViewCell> SBVocalyneWatermarkController::cellForItem(CollectionView& collectionView,
                                                                               const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBVocalyneWatermarkColorCell>(
      collectionView.dequeueReusableCell(watermarkColorCellIdentifier));
  const QColor colour = sbAppTextColorsArray().value(indexPath.row);
  ImageView& swatch = cell->colorSplot();
  swatch.setBackgroundColor(colour);
  // The first palette entry gets a picture of its own. The others are given an empty image
  // explicitly, because a reused cell could otherwise still show that picture over its colour.
  swatch.setImage(indexPath.row == 0 ? sbBundleImage(QStringLiteral("TextNoColor")) : QImage());
  // The names and the colours are two parallel lists joined by index, so an entry added to one
  // needs its partner at the same place in the other.
  cell->setAccessibilityLabel(sbAppTextNameColorsArray().value(indexPath.row));
  const platform::image::Color current =
      collectionView.tag() == watermarkFillColorTag ? watermark().textColor() : watermark().textStrokeColor();
  cell->setColorCellSelected(sbAppIsEqualToColorAccurate(colour, current));
  return cell;
}

void SBVocalyneWatermarkController::didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {
  const QColor colour = sbAppTextColorsArray().value(indexPath.row);
  // The strip's tag, set in configureColorRow, decides which colour changes. Anything other than
  // the fill row's number counts as stroke.
  if (collectionView.tag() == watermarkFillColorTag) {
    watermark().setTextColor(colour);
  } else {
    watermark().setTextStrokeColor(colour);
  }
}

// ---------------------------------------------------------------------------------
// Controls.

void SBVocalyneWatermarkController::didSelectTypeButton(Control& sender) {
  const bool image = sender.tag() == SBVocalyneWatermarkTypeCell::imageIndex;
  // Tapping the mode already shown changes nothing. In text mode a tap on the text button compares
  // false with false and returns, while a tap on the picture button compares true with false and
  // goes on.
  if (image == !watermarkTextMode_) return;
  // The mode has to change before the reload, because the row counts are read from it.
  watermarkTextMode_ = !image;
  watermarkView_->watermarkTableView().reloadData();
  // The editing views of the old mode are taken down before the layer switches, and editing is set
  // up again after it. The accessibility update comes last because it reads the layer's editing
  // frame.
  vocalyneVideoView_->removeAllEditingViews();
  watermark().setWatermarkModeImage(image);
  vocalyneVideoView_->setWatermarkEditMode();
  updateAccessibilityForWatermarkEdit();
}

void SBVocalyneWatermarkController::didChangeSwitchValue(Control& sender) {
  const bool on = static_cast<Switch&>(sender).isOn();
  if (sender.tag() == DisplaySwitchTag) return watermark().setTextWaterkmarkOn(on);
  watermark().setTextShadowOn(on);
}

void SBVocalyneWatermarkController::didChangeWatermarkOpacity(Control& sender) {
  // Called for each movement of the slider, so the video follows the drag. The value at release
  // goes through didChangeWatermarkOpacityFinal to a different setter.
  watermark().setTextTempOpacity(static_cast<Slider&>(sender).value());
}

void SBVocalyneWatermarkController::didChangeWatermarkOpacityFinal(Control& sender) {
  watermark().setTextOpacity(static_cast<Slider&>(sender).value());
}

void SBVocalyneWatermarkController::didPressCloseFont(Control&) { watermarkView_->showFontTableView(false); }

void SBVocalyneWatermarkController::didSelectTextFontSizeIncrease(Control&) {
  watermark().setTextSize(watermark().textFontSize() + 1);
}

void SBVocalyneWatermarkController::didSelectTextFontSizeDecrease(Control&) {
  // The limit is tested against the size before the step. A size of 33 becomes 32 and 32 stays,
  // while a fractional 32.5 still passes and becomes 31.5.
  if (watermark().textFontSize() > smallestDecreasableTextSize) watermark().setTextSize(watermark().textFontSize() - 1);
}

void SBVocalyneWatermarkController::didSelectTextKernIncrease(Control&) { watermark().setTextDisplayKern(1.0); }

void SBVocalyneWatermarkController::didSelectTextKernDecrease(Control&) { watermark().setTextDisplayKern(-1.0); }

void SBVocalyneWatermarkController::didSelectTextAlignment(Control& sender) {
  watermark().setTextAlignment(int(sender.tag()));
}

// ---------------------------------------------------------------------------------
// Typing the text.

bool SBVocalyneWatermarkController::textFieldShouldBeginEditing(TextField& field) {
  // The panel is the delegate of two fields. The one in the settings row only displays the text: a
  // tap on it copies the string to the overlay and refuses the focus. The overlay's own field is
  // let through when showWatermarkInputView gives it the focus.
  TextField& input = watermarkInputView_->watermarkTextField();
  if (&field == &input) return true;
  input.setText(watermarkString_);
  showWatermarkInputView(true);
  return false;
}

bool SBVocalyneWatermarkController::textFieldShouldChangeCharacters(TextField& field, int position, int length,
                                                                    const QString& replacement) {
  // Builds the text as it would be after the edit, on a copy, so the limit applies to the result
  // and not to the piece typed. With 60 characters present, pasting 5 makes 65 and is refused
  // whole, not cut short; pasting the same 5 over one selected character makes 64 and is accepted.
  // Lengths count UTF-16 units, so many emoji take two or more.
  const QString proposed = QString(field.text()).replace(position, length, replacement);
  if (proposed.length() > maximumTextLength) return false;
  watermarkString_ = proposed;
  // The field changes only after this returns true, so the layer is given the proposed string and
  // not the field's text, which is still the old one here.
  watermark().setTextString(proposed);
  return true;
}

bool SBVocalyneWatermarkController::textFieldShouldReturn(TextField&) { return true; }

void SBVocalyneWatermarkController::didPressClearText(Control&) {
  // The text lives in three places: the kept string, the layer and the field. All three are
  // emptied together, and the overlay stays open for new typing.
  watermarkString_.clear();
  watermark().setTextString(watermarkString_);
  watermarkInputView_->watermarkTextField().setText(watermarkString_);
}

// Puts the typing overlay over the panel's superview, or fades it out and removes it. The
// constraints added on showing are kept in inputConstraints_, so that hiding can take exactly
// those off the host again.
void SBVocalyneWatermarkController::showWatermarkInputView(bool show) {
  SBVocalyneInputWatermarkView& overlay = *watermarkInputView_;
  if (!show) {
    View::animate(
        inputFadeDuration, [&overlay] { overlay.setAlpha(0); },
        [weakSelf = std::weak_ptr(self())](bool) {
          const auto panel = weakSelf.lock();
          if (!panel) return;
          // The constraints go first, while superview() still leads to the host that holds them;
          // after removeFromSuperview it would be null. The weak pointer covers a panel that is
          // gone before the fade ends.
          if (View* host = panel->watermarkInputView_->superview()) host->removeConstraints(panel->inputConstraints_);
          panel->inputConstraints_.clear();
          panel->watermarkInputView_->removeFromSuperview();
        });
    return;
  }
  View* host = watermarkView_->superview();
  // Before the panel itself is in a view tree there is nothing to cover, so the request is
  // dropped.
  if (!host) return;
  overlay.setAlpha(0);
  host->addSubview(watermarkInputView_);
  for (const char* format : {"V:|-0-[watermarkInputView]-0-|", "H:|-0-[watermarkInputView]-0-|"}) {
    auto constraints = LayoutConstraint::constraintsWithVisualFormat(
        QString::fromLatin1(format), {}, {{QStringLiteral("watermarkInputView"), watermarkInputView_.get()}});
    host->addConstraints(constraints);
    inputConstraints_.insert(inputConstraints_.end(), constraints.begin(), constraints.end());
  }
  host->setNeedsLayout();
  // Layout is forced while the overlay is still transparent. It then has its full size before the
  // fade starts, and only the alpha is animated.
  host->layoutIfNeeded();
  View::animate(inputFadeDuration, [&overlay] { overlay.setAlpha(1); });
  // Comes last because a field can take the focus only once it is in the view tree. Taking it
  // leads back into textFieldShouldBeginEditing, which accepts this field.
  overlay.watermarkTextField().becomeFirstResponder();
}

void SBVocalyneWatermarkController::finishTextEditing() {
  showWatermarkInputView(false);
  // Rebuilds the row from the layer, which has followed each keystroke, so the settings show the
  // text just typed.
  watermarkView_->watermarkTableView().reloadRows({{TextSection, TextFieldRow}});
}

// ---------------------------------------------------------------------------------
// The edit frame on the video.

void SBVocalyneWatermarkController::handleWatermarkEditDisplay() {
  vocalyneVideoView_->setWatermarkMode(true);
  vocalyneVideoView_->setWatermarkEditMode();
  updateAccessibilityForWatermarkEdit();
}

void SBVocalyneWatermarkController::handleWatermarkDismissal() {
  vocalyneVideoView_->setWatermarkMode(false);
  vocalyneVideoView_->removeAllEditingViews();
  TextField& input = watermarkInputView_->watermarkTextField();
  // Giving up the focus fires the end-of-editing action, and finishTextEditing then fades the
  // overlay out. The test skips this when the overlay is transparent or its field is not being
  // edited.
  if (watermarkInputView_->alpha() > 0 && input.isEditing()) input.resignFirstResponder();
}

void SBVocalyneWatermarkController::updateAccessibilityForWatermarkEdit() {
  if (!mainEditorController_) return;
  SBVocalyneEditorView& host = mainEditorController_->mainEditorView();
  if (!host.childWatermarkView()) return;
  // With an editing frame, a screen reader is offered the frame with its points first and the
  // panel second. Without one the host's element list is left as it is, but the layout change is
  // announced all the same.
  if (const auto frame = watermark().editingFrame()) {
    frame->setAccessibilityElements(frame->accessibilityEditingFramePointsElements());
    host.setAccessibilityElements({frame, watermarkView_});
  }
  NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification);
}

// ---------------------------------------------------------------------------------
// The picture watermark.

void SBVocalyneWatermarkController::showWatermarkAlert() {
  showAlertControllerOKWithTitle(watermarkLocalized("Error"),
                                 watermarkLocalized("There was an error importing the photo, please try again later"));
}

void SBVocalyneWatermarkController::showHostLoading(bool show, std::function<void()> then) {
  if (!mainEditorController_) {
    // Without an editor there is no ring to show, yet the follow-up must still run, since the
    // import and the error alert are chained on it. In that case it runs before this method
    // returns, not after an animation.
    if (then) then();
    return;
  }
  mainEditorController_->mainEditorView().showLoadingView(show, [then = std::move(then)](bool) {
    if (then) then();
  });
}

// Only what the editor presents goes: with nothing presented a dismissal would take
// the editor's own screen away.
void SBVocalyneWatermarkController::dismissPicker(std::function<void()> then) {
  ViewController* context = parentViewController();
  while (context && context->parentViewController()) context = context->parentViewController();
  // The walk starts at the parent, so a non-null context means parentViewController() is non-null
  // too. With no parent, or with nothing presented, the follow-up runs straight away instead of
  // after the dismissal.
  if (context && context->presentedViewController()) return parentViewController()->dismiss(true, std::move(then));
  if (then) then();
}

void SBVocalyneWatermarkController::pickerDidFinishPicking(const std::vector<SBPhotoPickerItem>& results) {
  dismissPicker();
  // An empty result means nothing was chosen, so closing the picker is all there is to do.
  // Otherwise only the first item is used.
  if (results.empty()) return;
  const QString path = results.front().fileURL.toLocalFile();
  // toLocalFile gives an empty path for an address that is not a local file, so that case ends in
  // the same alert as a file that is not a picture. The alert waits until the loading ring is
  // hidden.
  if (path.isEmpty() || !platform::photos::isPictureFile(path)) {
    return showHostLoading(false, [weakSelf = std::weak_ptr(self())] {
      if (const auto panel = weakSelf.lock()) panel->showWatermarkAlert();
    });
  }
  // The import starts from the ring's completion, so the ring is already up when the work begins.
  // pictureImported takes it down again on success and on failure.
  showHostLoading(true, [weakSelf = std::weak_ptr(self()), path] {
    if (const auto panel = weakSelf.lock()) panel->importPictureFromFile(path);
  });
}

void SBVocalyneWatermarkController::sbMediaPickerControllerDidCancel(ViewController&) { dismissPicker(); }

void SBVocalyneWatermarkController::sbMediaPickerControllerDidSelectItems(ViewController&, const QVariantList& items) {
  const QString identifier = items.value(0).toMap().value(phAssetIdentifierKey).toString();
  dismissPicker([weakSelf = std::weak_ptr(self()), identifier] {
    const auto panel = weakSelf.lock();
    if (!panel) return;
    panel->showHostLoading(true);
    QXPHAssetPhotoManager::rawDataOriginalForPHAssetIdentifier(
        identifier, [weakSelf](const QByteArray& data, QSizeF, const QString&, long, double progress, bool inProgress) {
          // The callback can report several times while the photo is being fetched. A report at
          // progress 0.4, or one still marked as in progress, is ignored, and only the finished
          // one leads to an import.
          if (inProgress || progress < 1) return;
          const auto panel = weakSelf.lock();
          if (!panel) return;
          // No data counts as a failed import. Going through pictureImported with no picture hides
          // the ring and shows the alert.
          if (data.isEmpty()) return panel->pictureImported(std::nullopt);
          panel->importPictureFromData(data);
        });
  });
}

void SBVocalyneWatermarkController::importPictureFromFile(const QString& path) {
  // The video size is read here, on the main thread, and handed over by value, so the worker does
  // not touch the view. The weak pointer is locked only back on the main queue; locking it on the
  // worker could make that thread the one to destroy the panel.
  const QSizeF videoSize = vocalyneVideoView_->videoSize();
  DispatchQueue::global().async([weakSelf = std::weak_ptr(self()), path, videoSize] {
    auto picture = SBWatermarkPictureImport::scaledPictureFromFile(path, videoSize);
    DispatchQueue::main().async([weakSelf, picture = std::move(picture)] {
      if (const auto panel = weakSelf.lock()) panel->pictureImported(picture);
    });
  });
}

void SBVocalyneWatermarkController::importPictureFromData(const QByteArray& data) {
  // The same steps as in importPictureFromFile, for bytes from the photo library. The closure's
  // QByteArray shares the data, so the picture's bytes are not copied for the worker.
  const QSizeF videoSize = vocalyneVideoView_->videoSize();
  DispatchQueue::global().async([weakSelf = std::weak_ptr(self()), data, videoSize] {
    auto picture = SBWatermarkPictureImport::scaledPictureFromData(data, videoSize);
    DispatchQueue::main().async([weakSelf, picture = std::move(picture)] {
      if (const auto panel = weakSelf.lock()) panel->pictureImported(picture);
    });
  });
}

// The file is replaced whole or not at all, so a failed import leaves the previous
// picture both on the video and in the share folder.
void SBVocalyneWatermarkController::pictureImported(const std::optional<QImage>& picture) {
  bool applied = false;
  if (picture) {
    const QString path = SBWatermark::watermarkPictureURL().toLocalFile();
    // QSaveFile does not create folders, so the path is made first. Should that fail, open() fails
    // as well and the import counts as failed.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Each step runs only if the one before succeeded. QSaveFile writes to a temporary file and
    // commit() puts it in place, so when encoding fails the commit is skipped and the unfinished
    // file is discarded.
    applied = file.open(QIODevice::WriteOnly) && picture->save(&file, "PNG") && file.commit();
    if (!applied) qCWarning(lcEditor) << "the watermark picture cannot be written:" << file.errorString();
  }
  if (applied) {
    // The layer is touched only after the file is in place, so the video and the stored picture
    // change together. The old editing views go before the new image is set, and new ones are
    // asked for afterwards.
    vocalyneVideoView_->removeAllEditingViews();
    watermark().setNewImage(*picture);
    vocalyneVideoView_->setWatermarkEditMode();
    updateAccessibilityForWatermarkEdit();
  }
  // Runs for every outcome, so the ring does not stay up after a failure. The alert is shown from
  // the completion, once the ring is gone.
  showHostLoading(false, [weakSelf = std::weak_ptr(self()), applied] {
    const auto panel = weakSelf.lock();
    if (panel && !applied) panel->showWatermarkAlert();
  });
}

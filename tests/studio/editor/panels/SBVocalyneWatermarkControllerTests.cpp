/*
 * Drives the watermark panel inside a running editor and checks each action in up to three places:
 * the control itself, the watermark layer over the video, and the attributes kept in the shared
 * settings. Most tests open the panel, tap or type through the driver, and finish the animations
 * before looking at the result. Picture tests write a file first, hand it to the panel as a picker
 * would, and wait, since the import does not finish within the call. Two tests at the start build
 * single views without an editor.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/Animator.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/editor/panels/SBVocalyneInputWatermarkView.h"
#include "studio/editor/panels/SBVocalyneWatermarkAdjustCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkColorCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkColorPickerCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkFieldCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkFontCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkSwitchCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkTypeCell.h"
#include "tests/studio/editor/panels/WatermarkPanelTestSupport.h"
#include "tests/support/ImageProbe.h"
#include "tests/support/PhotoLibraryFixtures.h"

#include <QBuffer>
#include <QFile>

using namespace platform::ui;
using WatermarkPanel = SBVocalyneWatermarkController;

namespace {

class SBVocalyneWatermarkControllerTest : public watermarktest::WatermarkPanelTest {
 protected:
  // Opens the text overlay from the text row, with the overlay's field emptied.
  TextField& beginTyping() {
    // The overlay opens from a tap on the row's own field, so this path also covers the step from
    // the panel to the overlay.
    auto& row = settingsCell<SBVocalyneWatermarkFieldCell>(WatermarkPanel::TextSection, WatermarkPanel::TextFieldRow);
    // EXPECT stands here because ASSERT returns without a value and so cannot be used in a
    // function that returns a reference.
    EXPECT_TRUE(driver.tap(row.displayTextField()));
    driver.finishAnimations();
    SBVocalyneInputWatermarkView& overlay = editorController->watermarkPanel()->watermarkInputView();
    EXPECT_TRUE(driver.tap(overlay.clearButton()));
    return overlay.watermarkTextField();
  }
  // Reads the shared settings anew on each call, so a test sees what is stored at that moment and
  // not a copy from before the action.
  QVariantMap storedAttributes() const { return SBVocalyneSettings::sharedSettings().watermarkAttributes(); }
  // Passes a result list with a single entry, as a file picker would after one choice, and so
  // skips the picker itself.
  void pickFile(const QString& path) {
    editorController->watermarkPanel()->pickerDidFinishPicking({{QString(), QUrl::fromLocalFile(path)}});
  }
  // Null both when nothing is presented and when the presented controller is not an alert, so
  // tests can use it to wait for an alert and to show that none came up.
  AlertController* shownAlert() const { return dynamic_cast<AlertController*>(navigation->presentedViewController()); }
  // Needs the panel to be open. A failed ASSERT leaves only this helper, not the test that called
  // it.
  void switchToImage() {
    auto& type = settingsCell<SBVocalyneWatermarkTypeCell>(WatermarkPanel::TypeSection, 0);
    ASSERT_TRUE(driver.tap(type.imageButton()));
    driver.finishAnimations();
  }
  QString picturePath() const { return SBWatermark::watermarkPictureURL().toLocalFile(); }
};

// The shared photo library fixture's helpers, for a test whose home is the editor's.
struct WatermarkPhotoLibrary : testsupport::PhotoLibraryTest {
  using PhotoLibraryTest::setAuthorization;
  using PhotoLibraryTest::writePicture;
  // The test base class declares this pure virtual, so an empty body is needed for a complete
  // type. The helpers above are called on the struct itself, without an instance.
  void TestBody() override {}
};

// Encodes in memory, so that tests can cut or patch the bytes before they reach a file.
QByteArray watermarkPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The file is flushed and closed when `file` goes out of scope, so the bytes are on disk by the
// time the caller passes the path on.
void watermarkWriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: it starts from all ones, shifts towards
// the low end and inverts the result.
quint32 watermarkPngCrc(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= quint8(byte);
    // The subtraction turns the low bit into a mask, all ones for 1 and zero for 0, so the
    // polynomial is mixed in only when a 1 is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A small, well-formed PNG whose header claims `width` x `height` pixels.
QByteArray watermarkPngClaiming(quint32 width, quint32 height) {
  QImage small(2, 2, QImage::Format_RGB32);
  small.fill(Qt::green);
  QByteArray bytes = watermarkPng(small);
  // Signature (8), IHDR length (4), type (4), then width and height.
  auto put = [&](int at, quint32 value) {
    // PNG stores integers with the high byte first. For 30000, which is 0x7530, the shifts 24, 16,
    // 8 and 0 write 00 00 75 30.
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12, and is
  // stored right after them at 29. It has to be computed after both sizes are written; with a
  // stale one, a reader could reject the picture for its checksum and never get to the claimed
  // size.
  put(29, watermarkPngCrc(bytes.mid(12, 17)));
  return bytes;
}

TEST(SBVocalyneWatermarkFieldsTest, TheWatermarkTextIsReadableWhereItIsShownAndWhereItIsTyped) {
  SBVocalyneWatermarkFieldCell row(TableViewCell::Style::Default, QStringLiteral("WatermarkEditTextFieldCell"));
  row.setFrame({0, 0, 375, 50});
  SBVocalyneInputWatermarkView overlay;
  overlay.setFrame({0, 0, 375, 300});
  const struct {
    const char* where;
    View& view;
    TextField& field;
  } cases[] = {{"the panel's row", row, row.displayTextField()},
               {"the typing overlay", overlay, overlay.watermarkTextField()}};
  for (const auto& c : cases) {
    c.field.setText(QStringLiteral("Vocalyne"));
    const QImage shown = Renderer::image(c.view);
    // The rendered image uses the coordinates of the outer view, so the field's bounds are
    // converted to it first. Rounding outwards keeps the edge pixels of the field inside the
    // measured area.
    const QRect field = c.field.convertRect(c.field.bounds(), &c.view).toAlignedRect();
    // A contrast of 4.5 to 1 is the usual minimum for normal-sized text.
    EXPECT_GE(testsupport::contrastWithin(shown, field), 4.5) << c.where;
  }
}

TEST(SBVocalyneWatermarkViewTest, APanelClosedWhileItsFontListFadesIsLeftAlone) {
  int announcements = 0;
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      accessibilityScreenChangedNotification, nullptr, nullptr, [&](const auto&) { ++announcements; });
  // Runs once for the list fading in and once for it fading out, as either fade could have work
  // left for its end.
  for (const bool show : {true, false}) {
    auto view = std::make_shared<SBVocalyneWatermarkView>();
    view->setFrame({0, 0, 375, 400});
    view->showFontTableView(show);
    // The order matters: the last owner lets go while the fade is still pending, and only then are
    // the animations finished. Any completion therefore runs with the view already gone and must
    // neither touch it nor post the notification.
    view.reset();
    Animator::shared().finishAll();
  }
  EXPECT_EQ(announcements, 0) << "a closed panel announces no screen change";
}

TEST_F(SBVocalyneWatermarkControllerTest, TypedTextIsLimitedTo64CharactersAndShownAtOnce) {
  openPanel();
  TextField& field = beginTyping();
  ASSERT_TRUE(field.isEditing());
  EXPECT_EQ(layer().textString(), "");  // the clear button empties the video's text too

  // With "b" the text has exactly 64 characters and is accepted whole. The "c" after it would be
  // the 65th, so both the field and the video stay as they were.
  const QString sixtyThree(63, QLatin1Char('a'));
  driver.type(sixtyThree + "b");
  EXPECT_EQ(layer().textString(), sixtyThree + "b");
  driver.type("c");
  EXPECT_EQ(field.text(), sixtyThree + "b");
  EXPECT_EQ(layer().textString(), sixtyThree + "b");

  driver.tap(editorController->watermarkPanel()->watermarkInputView().clearButton());
  driver.type(QString(60, QLatin1Char('x')));
  // 60 characters and 5 more make 65, so nothing is inserted, not even the 4 that would fit. The
  // next insert of 4 reaches 64 and passes.
  field.insertText("12345");  // a paste beyond the limit is refused whole
  EXPECT_EQ(layer().textString(), QString(60, QLatin1Char('x')));
  field.insertText("1234");
  EXPECT_EQ(layer().textString().size(), 64);

  // Return ends the typing: the field stops editing, the overlay leaves its superview, and the
  // text is found in the panel's row and in the stored attributes.
  driver.type("\n");
  driver.finishAnimations();
  EXPECT_FALSE(field.isEditing());
  EXPECT_EQ(editorController->watermarkPanel()->watermarkInputView().superview(), nullptr);
  auto& row = settingsCell<SBVocalyneWatermarkFieldCell>(WatermarkPanel::TextSection, WatermarkPanel::TextFieldRow);
  EXPECT_EQ(row.displayTextField().text(), QString(60, QLatin1Char('x')) + "1234");
  EXPECT_EQ(storedAttributes().value("text").toString(), QString(60, QLatin1Char('x')) + "1234");
}

TEST_F(SBVocalyneWatermarkControllerTest, SizeButtonsStepByOneAndStopShrinkingAt32) {
  // The lower limit is tried from both sides: 33 steps down to 32, 32 stays at 32 on a further
  // tap, and 32 can still grow to 33.
  const struct {
    double start;
    bool larger;
    double expected;
  } cases[] = {{33, false, 32}, {32, false, 32}, {52, false, 51}, {52, true, 53}, {32, true, 33}};
  openPanel();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << (c.larger ? " +" : " -"));
    // Sets the size on the layer directly, so each case starts from its own value whatever the one
    // before left behind.
    layer().setTextSize(c.start);
    auto& adjust =
        settingsCell<SBVocalyneWatermarkAdjustCell>(WatermarkPanel::TextSection, WatermarkPanel::TextAdjustRow);
    ASSERT_TRUE(driver.tap(c.larger ? adjust.textSizePlusButton() : adjust.textSizeMinusButton()));
    EXPECT_EQ(layer().textFontSize(), c.expected);
    EXPECT_EQ(storedAttributes().value("fontSize").toDouble(), c.expected);
  }
}

TEST_F(SBVocalyneWatermarkControllerTest, ControlsChangeTheVideoAtOnceAndStoreTheAttributes) {
  openPanel();
  const QColor red1 = sbAppTextColorsArray().at(6);
  // Counts the pixels of the watermark on screen whose colour is close to the chosen red. The
  // tolerance of 30 lets slightly different shades count too.
  const auto redPixels = [&] { return testsupport::countWhere(watermarkOnScreen(), testsupport::near(red1, 30)); };
  // With no red there at the start, red pixels found later must come from the tap on the swatch.
  EXPECT_EQ(redPixels(), 0);

  auto& fill =
      settingsCell<SBVocalyneWatermarkColorPickerCell>(WatermarkPanel::TextSection, WatermarkPanel::TextFillRow);
  CollectionView& swatches = fill.colorCollectionView();
  // A swatch has to be on screen before it can be tapped, as the strip may have no cell for an
  // item out of view. The scroll is not animated, and the layout pass after it puts the cells in
  // place.
  swatches.scrollToItem({0, 6}, CollectionView::ScrollPosition::Centre, false);
  window->layoutIfNeeded();
  ASSERT_NE(swatches.cellForItem({0, 6}), nullptr);
  ASSERT_TRUE(driver.tap(*swatches.cellForItem({0, 6})));
  EXPECT_GT(redPixels(), 50);
  // Dereferences the cell without a check, so the item must have been scrolled into view first.
  const auto swatchChosen = [&](int item) {
    return dynamic_cast<SBVocalyneWatermarkColorCell&>(*swatches.cellForItem({0, item})).isColorCellSelected();
  };
  EXPECT_TRUE(swatchChosen(6));
  EXPECT_FALSE(swatchChosen(5));
  // Choosing item 6 moved the strip, so the earlier choice is brought back into view before its
  // mark is read.
  swatches.scrollToItem({0, 1}, CollectionView::ScrollPosition::Centre, false);
  window->layoutIfNeeded();
  EXPECT_FALSE(swatchChosen(1));  // the white it had before
  EXPECT_EQ(storedAttributes().value("textColor").toString(), sbStringFromColor(red1));

  auto& adjust =
      settingsCell<SBVocalyneWatermarkAdjustCell>(WatermarkPanel::TextSection, WatermarkPanel::TextAdjustRow);
  ASSERT_TRUE(driver.tap(adjust.rightAlignButton()));
  // Right alignment is stored as the number 2.
  EXPECT_EQ(storedAttributes().value("alignment").toInt(), 2);

  auto& shadow =
      settingsCell<SBVocalyneWatermarkSwitchCell>(WatermarkPanel::TextSection, WatermarkPanel::TextShadowRow);
  ASSERT_TRUE(shadow.displaySwitch().isOn());
  ASSERT_TRUE(driver.tap(shadow.displaySwitch()));
  EXPECT_FALSE(layer().textShadowOn());
  EXPECT_EQ(storedAttributes().value("shadow").toDouble(), 0);

  auto& display =
      settingsCell<SBVocalyneWatermarkSwitchCell>(WatermarkPanel::TextSection, WatermarkPanel::TextDisplayRow);
  // Switching the display off takes the text from the video, so the red pixels counted earlier
  // drop back to 0, and the off state is stored as well.
  ASSERT_TRUE(driver.tap(display.displaySwitch()));
  EXPECT_EQ(redPixels(), 0);
  EXPECT_FALSE(storedAttributes().value("watermarkOn").toBool());
}

TEST_F(SBVocalyneWatermarkControllerTest, EachColourRowShowsItsChosenSwatchWhollyAndCentredWhereItCanBe) {
  openPanel();
  // Finds the cell of the selected item in a colour row. When there is none, the expectations have
  // already failed and the strip itself is returned, so that the reference stays valid for the
  // caller.
  const auto chosenSwatch = [&](int row) -> const View& {
    CollectionView& swatches =
        settingsCell<SBVocalyneWatermarkColorPickerCell>(WatermarkPanel::TextSection, row).colorCollectionView();
    const auto chosen = swatches.indexPathForSelectedItem();
    EXPECT_TRUE(chosen.has_value());
    const View* cell = chosen ? swatches.cellForItem(*chosen) : nullptr;
    EXPECT_NE(cell, nullptr);
    return cell ? *cell : swatches;
  };
  // A null target converts to window coordinates, which lets a swatch and its strip be compared in
  // one space.
  const auto inWindow = [](const View& view) { return view.convertRect(view.bounds(), nullptr); };
  // White and the clear swatch come first: the strip starts at its beginning.
  for (const int row : {int(WatermarkPanel::TextFillRow), int(WatermarkPanel::TextStrokeRow)}) {
    const View& swatch = chosenSwatch(row);
    // The first swatches cannot be centred without scrolling past the start, so here it is enough
    // that the chosen one is not cut off.
    EXPECT_TRUE(inWindow(*swatch.superview()).contains(inWindow(swatch))) << row;
  }

  // The colour is set on the layer, past the panel's own controls, so the table is reloaded to
  // make the row pick up the new choice.
  layer().setTextColor(sbAppTextColorsArray().at(20));
  settingsTable().reloadData();
  // Index 20 lies far enough along the strip to be centred; the check allows one unit of
  // difference for rounding.
  const View& twentieth = chosenSwatch(WatermarkPanel::TextFillRow);
  EXPECT_NEAR(inWindow(twentieth).center().x(), inWindow(*twentieth.superview()).center().x(), 1);
}

TEST_F(SBVocalyneWatermarkControllerTest, AScreenReaderStepsThroughTheStrokeSwatchesAndPicksOne) {
  openPanel();
  auto& stroke =
      settingsCell<SBVocalyneWatermarkColorPickerCell>(WatermarkPanel::TextSection, WatermarkPanel::TextStrokeRow);
  Accessible* row = driver.accessibilityElement(QStringLiteral("Stroke Color Picker, Double tap to set color"));
  // The reader must find the row's single adjustable element under this label, not a separate
  // element for each swatch.
  ASSERT_EQ(row, &stroke.accessibilityColorDisplayControl());
  EXPECT_TRUE(row->accessibilityTraits() & AccessibilityTraitAdjustable);
  EXPECT_EQ(driver.accessibilityElement(QStringLiteral("Stroke:")), nullptr) << "the title is not read on its own";

  // Stepping back from the first swatch stays at index 0 and does not wrap round to the last.
  driver.accessibilityDecrement(*row);
  EXPECT_EQ(stroke.accessibilityColorDisplayControl().assetPreviewIndex(), 0) << "no swatch before the first";
  // Six steps from index 0 lead to 6. The spoken name and the stored colour are both looked up at
  // that index, so the two arrays have to keep the same order.
  for (int step = 0; step < 6; ++step) driver.accessibilityIncrement(*row);
  EXPECT_EQ(row->accessibilityValue(), sbAppTextNameColorsArray().at(6));
  // The reader's double tap lands on the swatch the element stands on.
  ASSERT_TRUE(driver.accessibilityActivate(*row));
  EXPECT_EQ(storedAttributes().value("strokeColor").toString(), sbStringFromColor(sbAppTextColorsArray().at(6)));
}

TEST_F(SBVocalyneWatermarkControllerTest, FontListMovesTheCheckmarkAndTheReadersFocus) {
  openPanel();
  SBVocalyneWatermarkView& panelView = editorController->watermarkPanel()->watermarkView();
  ASSERT_TRUE(
      driver.tap(settingsCell<SBVocalyneWatermarkFontCell>(WatermarkPanel::TextSection, WatermarkPanel::TextFontRow)));
  driver.finishAnimations();
  window->layoutIfNeeded();
  // While the font list is open, the panel view names its own three elements for the reader,
  // starting with the list's title. After closing, the list of elements is empty again.
  ASSERT_EQ(panelView.accessibilityElements().size(), 3u);
  EXPECT_EQ(panelView.accessibilityElements().front().get(), &panelView.fontTitleLabel());
  EXPECT_GT(panelView.fontTableView().frame().height(), 100);

  const int courier = int(fontTextSupportedArray().indexOf("Courier"));
  TableView& fonts = panelView.fontTableView();
  // Courier may lie outside the visible rows, so it is scrolled in and laid out before its cell is
  // fetched and tapped.
  fonts.scrollToRow({0, courier}, TableView::ScrollPosition::Middle, false);
  window->layoutIfNeeded();
  ASSERT_NE(fonts.cellForRow({0, courier}), nullptr);
  ASSERT_TRUE(driver.tap(*fonts.cellForRow({0, courier})));
  EXPECT_EQ(layer().textFont().faceName(), "Courier");
  EXPECT_EQ(storedAttributes().value("fontName").toString(), "Courier");
  // Checks every visible row, not just the tapped one, since the mark also has to leave the font
  // that was chosen before.
  for (const IndexPath& visible : fonts.indexPathsForVisibleRows()) {
    const auto* cell = dynamic_cast<SBVocalyneWatermarkFontCell*>(fonts.cellForRow(visible));
    EXPECT_EQ(cell->isCheckmarkShown(), visible.row == courier) << visible.row;
  }
  auto& fontRow = settingsCell<SBVocalyneWatermarkFontCell>(WatermarkPanel::TextSection, WatermarkPanel::TextFontRow);
  EXPECT_EQ(fontRow.detailTextLabel().text(), "Courier");

  ASSERT_TRUE(driver.tap(panelView.closeButton()));
  driver.finishAnimations();
  EXPECT_TRUE(panelView.accessibilityElements().empty());
  // A closed font list is collapsed to no height, which is the counterpart of the check for more
  // than 100 after opening.
  EXPECT_EQ(panelView.fontTableView().frame().height(), 0);
}

TEST_F(SBVocalyneWatermarkControllerTest, OpeningOnAnImageWatermarkShowsTheImageRows) {
  // The attributes are read, changed in one entry and written back, so the others keep their
  // values. This has to happen before the panel opens, because the test is about the state it
  // opens in.
  QVariantMap attributes = SBVocalyneSettings::sharedSettings().watermarkAttributes();
  attributes["watermarkUseImage"] = true;
  SBVocalyneSettings::sharedSettings().setWatermarkAttributes(attributes);
  openPanel();
  EXPECT_FALSE(editorController->watermarkPanel()->watermarkTextMode());
  // The sections stay in the table whichever type is chosen; the unused one has no rows.
  EXPECT_EQ(settingsTable().numberOfRows(WatermarkPanel::TextSection), 0);
  EXPECT_EQ(settingsTable().numberOfRows(WatermarkPanel::ImageSection), 4);
  auto& type = settingsCell<SBVocalyneWatermarkTypeCell>(WatermarkPanel::TypeSection, 0);
  EXPECT_TRUE(type.imageButton().isSelected());
  EXPECT_FALSE(type.textButton().isSelected());
  // The underline stays under the chosen button when the row is laid out again.
  type.setNeedsLayout();
  // Forces the pass at once, so the underline is checked after a fresh layout and not at the place
  // the opening left it.
  type.layoutIfNeeded();
  EXPECT_EQ(type.underlineView().frame().left(), type.imageButton().frame().left());
}

TEST_F(SBVocalyneWatermarkControllerTest, AChosenPictureBecomesTheWatermarkScaledToCoverTheVideo) {
  openPanel();
  switchToImage();
  EXPECT_TRUE(layer().watermarkImageOn());
  QImage blue(300, 100, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  const QString chosen = home.path() + "/chosen.png";
  watermarkWriteBytes(chosen, watermarkPng(blue));
  pickFile(chosen);
  // The import ends some time after the pick, and the layer's picture is empty until then, so its
  // arrival serves as the signal.
  ASSERT_TRUE(driver.waitFor([&] { return !layer().imageLayer()->contents().isNull(); }));
  driver.finishAnimations();
  EXPECT_EQ(shownAlert(), nullptr);
  // Reads back the file the panel wrote, whose size is that of the scaled picture and not the 300
  // by 100 of the chosen one.
  const QImage stored(picturePath());
  const QSizeF video = editorController->gridView().videoSize();
  ASSERT_FALSE(stored.isNull());
  EXPECT_EQ(stored.height(), qRound(video.height()));  // 3:1 covers a square by its height
  EXPECT_EQ(stored.width(), qRound(video.height() * 3));
  EXPECT_GT(testsupport::countWhere(watermarkOnScreen(), testsupport::near(Qt::blue, 30)), 100);
  // After the import the watermark's frame is open for editing.
  EXPECT_TRUE(layer().editingFrame());
  EXPECT_TRUE(storedAttributes().value("watermarkUseImage").toBool());
}

TEST_F(SBVocalyneWatermarkControllerTest, ABrokenOrOversizedPictureAlertsAndKeepsThePreviousOne) {
  openPanel();
  switchToImage();
  QImage previous(40, 40, QImage::Format_RGB32);
  previous.fill(Qt::blue);
  const QString first = home.path() + "/first.png";
  watermarkWriteBytes(first, watermarkPng(previous));
  pickFile(first);
  ASSERT_TRUE(driver.waitFor([&] { return !layer().imageLayer()->contents().isNull(); }));
  driver.finishAnimations();
  QFile kept(picturePath());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The file's bytes and the layer's picture are both kept, since a failed import must leave the
  // stored watermark and the shown one as they were.
  const QByteArray keptBytes = kept.readAll();
  const QImage shown = layer().imageLayer()->contents();

  // Three ways to fail: a PNG signature followed by plain text, a tiny picture whose header claims
  // 30000 by 30000 pixels, and a real picture cut off after 60 bytes. The explicit length of 29 is
  // the 8 signature bytes and 21 of text.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"corrupt.png", QByteArray("\x89PNG\r\n\x1a\nthis is not a picture", 29)},
      {"oversized.png", watermarkPngClaiming(30000, 30000)},
      {"truncated.png", watermarkPng(previous).left(60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = home.path() + "/" + c.name;
    watermarkWriteBytes(path, c.bytes);
    pickFile(path);
    ASSERT_TRUE(driver.waitFor([&] { return shownAlert() != nullptr; }));
    driver.finishAnimations();
    AlertController* alert = shownAlert();
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_EQ(alert->message(), "There was an error importing the photo, please try again later");
    // The loading view counts as gone when it is either fully transparent or hidden.
    EXPECT_FALSE(editorController->mainEditorView().loadingView().alpha() > 0 &&
                 !editorController->mainEditorView().loadingView().isHidden());
    QFile after(picturePath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), keptBytes);
    EXPECT_EQ(layer().imageLayer()->contents(), shown);
    // The alert must go before the next round, or the wait there would be met at once by the old
    // alert.
    navigation->dismiss(false);
  }
}

TEST_F(SBVocalyneWatermarkControllerTest, ALibraryItemFromTheMediaPickerBecomesTheWatermarkOrAlerts) {
  WatermarkPhotoLibrary::setAuthorization(platform::photos::AuthorizationStatus::Authorized);
  platform::photos::PhotoLibrary::resetShared();
  WatermarkPhotoLibrary::writePicture("Pictures/logo.png", {120, 60}, Qt::green);
  openPanel();
  switchToImage();
  SBVocalyneWatermarkController& panel = *editorController->watermarkPanel();
  // Only fills the sender's place in the call; the selection is passed straight to the panel.
  ViewController picker;

  // The identifier is the same relative path under which the picture was written to the library
  // above.
  panel.sbMediaPickerControllerDidSelectItems(picker, {QVariantMap{{"phAssetIdentifier", "Pictures/logo.png"}}});
  ASSERT_TRUE(driver.waitFor([&] { return !layer().imageLayer()->contents().isNull(); }));
  driver.finishAnimations();
  EXPECT_EQ(shownAlert(), nullptr);
  // The picture is one plain green, so any pixel inside it will do, whatever size the import
  // scaled it to.
  EXPECT_EQ(QImage(picturePath()).pixelColor(10, 10), QColor(Qt::green));

  panel.sbMediaPickerControllerDidSelectItems(picker, {QVariantMap{{"phAssetIdentifier", "Pictures/missing.png"}}});
  ASSERT_TRUE(driver.waitFor([&] { return shownAlert() != nullptr; }));
  EXPECT_EQ(shownAlert()->title(), "Error");
  // An item that cannot be found raises the alert and leaves the earlier green picture in the
  // file.
  EXPECT_EQ(QImage(picturePath()).pixelColor(10, 10), QColor(Qt::green));
  navigation->dismiss(false);
  platform::photos::PhotoLibrary::resetShared();
}

}  // namespace

/*
 * Drives the colour picker panel and two of its helpers, the brightness slider and the
 * accessibility element that steps through a row of swatches. The picker tests press its buttons
 * or touch its wheel, then compare what the delegate was told with what the wheel, slider and
 * colour patches show. The slider and accessibility tests build their subject alone, without the
 * picker. A small view with a horizontal collection stands in for the panel that owns the
 * swatches.
 */
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/editor/panels/SBColorHSVValueSlider.h"
#include "studio/editor/panels/SBColorPickerDisplayAccessibilityElement.h"
#include "studio/editor/panels/SBColorPickerView.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::ui;

namespace {

// Picks are kept in order with their moving flag, so a test can check both how many arrived and
// which one was final.
struct RecordingPickerDelegate : SBColorPickerViewDelegate {
  struct Pick {
    QColor colour;
    bool stillMoving;
  };
  void sbColorPickerViewDidFinishPickingColor(SBColorPickerView&, const QColor& colour, bool stillMoving) override {
    picks.push_back({colour, stillMoving});
  }
  void sbColorPickerViewDidDismiss(SBColorPickerView&) override { ++dismissals; }
  std::vector<Pick> picks;
  int dismissals = 0;
};

// Gives each test a picker 375 points wide that is laid out and already reporting to the delegate,
// so even the first pick is recorded.
class SBColorPickerViewTests : public ::testing::Test {
 protected:
  void SetUp() override {
    picker->setColorDelegate(&delegate);
    picker->layoutIfNeeded();
  }
  std::shared_ptr<SBColorPickerView> picker = std::make_shared<SBColorPickerView>(QRectF(0, 0, 375, 220));
  RecordingPickerDelegate delegate;
};

TEST_F(SBColorPickerViewTests, LaysOutTheWheelSliderAndButtonsFromTheWidth) {
  // The group of wheel, slider and buttons is 234 + 40 = 274 points wide, and half of that is 137.
  // Centred in 375 points it starts at 50.5 and leaves 50.5 on the right.
  const double left = 375 / 2.0 - 137;
  EXPECT_EQ(picker->hsvColorView().frame(), QRectF(left, 20, 180, 180));
  EXPECT_EQ(picker->whiteColorSplot().frame(), QRectF(left + 234, 24, 40, 40));
  EXPECT_EQ(picker->originalColorSplot().frame(), QRectF(left + 234, 156, 40, 40));
  // The slider stands upright beside the wheel.
  EXPECT_NEAR(picker->hsvValueSlider().frame().width(), 30, 1e-6);
  EXPECT_NEAR(picker->hsvValueSlider().frame().height(), 180, 1e-6);
  // With a width of 30 the slider spans left + 189 to left + 219, which leaves 9 points to the
  // wheel and 15 to the buttons.
  EXPECT_EQ(picker->hsvValueSlider().center(), QPointF(left + 204, 112));
}

TEST_F(SBColorPickerViewTests, WhiteAndBlackButtonsPickAtOnceAndShowTheColourOnWheelAndSlider) {
  // The action is sent straight to the button, so no touch has to be aimed at its frame.
  picker->whiteColorSplot().sendActions(TouchUpInside);
  ASSERT_EQ(delegate.picks.size(), 1u);
  EXPECT_EQ(delegate.picks[0].colour, QColor(Qt::white));
  EXPECT_FALSE(delegate.picks[0].stillMoving);
  // White has no saturation and full brightness, so both controls must move for the panel to agree
  // with the pick.
  EXPECT_EQ(picker->hsvColorView().saturationValue(), 0);
  EXPECT_EQ(picker->hsvValueSlider().brightnessValue(), 1);

  picker->blackColorSplot().sendActions(TouchUpInside);
  ASSERT_EQ(delegate.picks.size(), 2u);
  EXPECT_EQ(delegate.picks[1].colour, QColor(Qt::black));
  EXPECT_EQ(picker->selectedColor(), QColor(Qt::black));
  EXPECT_EQ(picker->currentColorSplot().backgroundColor(), QColor(Qt::black));
  // Black is told apart by brightness 0 on the slider, not by a place on the wheel.
  EXPECT_EQ(picker->hsvValueSlider().brightnessValue(), 0);
  // Picking a colour reports it but does not close the picker.
  EXPECT_EQ(delegate.dismissals, 0);
}

TEST_F(SBColorPickerViewTests, TheWheelPicksAtTheSlidersBrightnessWhileMovingAndOnceMoreOnRelease) {
  // The grey puts the slider at half brightness and the wheel at saturation 0, a known start for
  // the touches below.
  picker->setViewWithColor(QColor::fromRgbF(0.5, 0.5, 0.5, 1));
  EXPECT_TRUE(delegate.picks.empty()) << "showing a colour tells no one";
  EXPECT_EQ(picker->originalColorSplot().backgroundColor(), QColor::fromRgbF(0.5, 0.5, 0.5, 1));

  SBColorHSVView& wheel = picker->hsvColorView();
  // The wheel sits at (50.5, 20) inside the picker, so a point given in its own coordinates has to
  // be converted before it goes into a touch. (180, 90) is the rim at hue 0.
  wheel.touchesMoved(Touch{wheel.convertPoint(QPointF(180, 90), nullptr)});
  wheel.touchesEnded(Touch{wheel.convertPoint(QPointF(180, 90), nullptr)});
  // One pick comes from the move and one from the release. The final one must be sent although the
  // colour did not change in between.
  ASSERT_EQ(delegate.picks.size(), 2u);
  EXPECT_TRUE(delegate.picks[0].stillMoving);
  EXPECT_FALSE(delegate.picks[1].stillMoving);
  // Pure red at the half brightness the grey left on the slider.
  const QColor picked = delegate.picks[1].colour;
  // The wheel alone would give red 1.0; the slider's brightness scales it to about 0.5.
  EXPECT_NEAR(picked.redF(), 128 / 255.0, 0.01);
  EXPECT_NEAR(picked.greenF(), 0, 0.01);
  EXPECT_EQ(picked.alphaF(), 1);
  EXPECT_EQ(picker->currentColorSplot().backgroundColor(), picked);
}

// The thumb's centre travels from x = 10 to x = 170 on this 180 point slider, so brightness is (x
// - 10) / 160 and x = 90 gives 0.5.
TEST(SBColorHSVValueSliderTests, DraggingPastAnEndClampsTheThumbAndThenSendsNothing) {
  auto shared = std::make_shared<SBColorHSVValueSlider>(QRectF(0, 0, 180, 30));
  SBColorHSVValueSlider& slider = *shared;
  slider.setEndColor(QColor::fromRgbF(0, 0, 1, 1));
  int changes = 0;
  slider.addAction(ValueChanged, [&changes](Control&) { ++changes; });

  slider.touchesBegan(Touch{QPointF(90, 15)});
  slider.touchesMoved(Touch{QPointF(90, 15)});
  EXPECT_NEAR(slider.brightnessValue(), 0.5, 1e-9);
  // The end colour is the one shown at full brightness; at 0.5 pure blue becomes (0, 0, 0.5).
  EXPECT_EQ(slider.currentColor(), QColor::fromRgbF(0, 0, 0.5, 1));

  slider.touchesMoved(Touch{QPointF(-40, 15)});
  EXPECT_EQ(slider.brightnessValue(), 0);
  EXPECT_EQ(slider.colorPicker().center(), QPointF(10, 15));
  slider.touchesMoved(Touch{QPointF(-60, 15)});
  // One change is for the middle and one for reaching black at -40. The move to -60 clamps to the
  // same place and adds none.
  EXPECT_EQ(changes, 2) << "already black: a move further out sends nothing";

  slider.touchesMoved(Touch{QPointF(400, 15)});
  EXPECT_EQ(slider.brightnessValue(), 1);
  EXPECT_EQ(slider.colorPicker().center(), QPointF(170, 15));
  slider.touchesMoved(Touch{QPointF(420, 15)});
  // The same holds at the bright end: 400 adds the third change and 420 adds nothing.
  EXPECT_EQ(changes, 3);
}

// A row of `count` labelled swatches, 40 points each, as the watermark panel shows them.
class SwatchRowFixture : public View, public SBColorSwatchRow, public CollectionViewDataSource {
 public:
  // The row is its collection's data source and also holds the collection. The cell class has to
  // be registered under the same identifier that cellForItem asks for.
  explicit SwatchRowFixture(int count) : View(QRectF(0, 0, 200, 50)), count_(count) {
    CollectionViewFlowLayout layout;
    layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
    layout.itemSize = QSizeF(40, 40);
    swatches_->setLayout(layout);
    swatches_->setFrame(bounds());
    swatches_->registerCellClass("swatch", [](const QString& id) { return std::make_shared<CollectionViewCell>(id); });
    swatches_->setDataSource(this);
  }
  // Kept apart from the constructor so that the row is already owned by a shared pointer when the
  // subview is added. Call it before laying out.
  void install() { addSubview(swatches_); }
  CollectionView& colorCollectionView() const override { return *swatches_; }
  int numberOfItems(CollectionView&, int) override { return count_; }
  // The label is set on each request, because a dequeued cell may have been used for another item.
  std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& item) override {
    auto cell = view.dequeueReusableCell("swatch");
    cell->setAccessibilityLabel(QStringLiteral("Swatch %1").arg(item.row));
    return cell;
  }

 private:
  int count_;
  std::shared_ptr<CollectionView> swatches_ = std::make_shared<CollectionView>();
};

TEST(SBColorPickerDisplayAccessibilityElementTests, StepsThroughTheSwatchesAndStopsAtBothEnds) {
  auto row = std::make_shared<SwatchRowFixture>(8);
  row->install();
  row->layoutIfNeeded();
  SBColorPickerDisplayAccessibilityElement element(*row);
  EXPECT_EQ(element.accessibilityLabel(), "Color Picker, Double tap to set color");
  // The element starts at the first swatch, so a step back is refused and the value stays there.
  EXPECT_FALSE(element.accessibilityScrollBackward());
  EXPECT_EQ(element.accessibilityValue(), "Swatch 0");
  // Seven steps lead from index 0 to index 7, the last of eight.
  for (int i = 0; i < 7; ++i) element.accessibilityIncrement();
  EXPECT_EQ(element.assetPreviewIndex(), 7);
  // Scrolling left asks for the next swatch; at the end it reports false and the index stays.
  EXPECT_FALSE(element.accessibilityScroll(AccessibilityScrollDirection::Left));
  EXPECT_EQ(element.assetPreviewIndex(), 7);
  EXPECT_EQ(element.accessibilityValue(), "Swatch 7");
  const CollectionViewCell* last = row->colorCollectionView().cellForItem({0, 7});
  ASSERT_TRUE(last);
  // Swatch 7 begins at least 280 points along a row 200 wide, so the element's frame must agree
  // with the cell wherever scrolling has put it. Both are in the row's coordinates.
  EXPECT_EQ(element.accessibilityFrameInContainerSpace(), last->convertRect(last->bounds(), row.get()));
  element.accessibilityDecrement();
  EXPECT_EQ(element.assetPreviewIndex(), 6);
}

TEST(SBColorPickerDisplayAccessibilityElementTests, AnEmptyRowOrAnotherContainerGivesNothing) {
  auto empty = std::make_shared<SwatchRowFixture>(0);
  empty->install();
  empty->layoutIfNeeded();
  auto plain = std::make_shared<View>(QRectF(0, 0, 100, 40));
  // The second container is a plain view that does not implement the swatch row interface. The
  // cast gives both list entries the same pointer type.
  for (View* container : {static_cast<View*>(empty.get()), plain.get()}) {
    SBColorPickerDisplayAccessibilityElement element(*container);
    EXPECT_FALSE(element.accessibilityScrollForward());
    EXPECT_FALSE(element.accessibilityScrollBackward());
    EXPECT_FALSE(element.accessibilityActivate());
    // The value must be a null string, which is stricter than an empty one.
    EXPECT_TRUE(element.accessibilityValue().isNull());
    EXPECT_TRUE(element.accessibilityFrameInContainerSpace().isEmpty());
    EXPECT_EQ(element.assetPreviewIndex(), 0);
  }
}

}  // namespace

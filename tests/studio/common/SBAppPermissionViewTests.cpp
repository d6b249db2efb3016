/*
 * Checks a permission card made of a table with one row per permission and a Cancel row in a
 * section of its own. Rows go in as title and image maps, a layout pass turns them into cells, and
 * the delegate decides which of them look granted and hears about taps. The fixture supplies
 * simple cells that record what the card tells them; the Cancel row is tested on the program's own
 * cells, by the pixels they draw. A last test covers the styling of a separate message view.
 */
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppPermissionRow.h"
#include "studio/common/SBAppPermissionView.h"
#include "studio/common/SBVocalyneiTunesFileSharingView.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
// A permission row as the share screens' cell offers it to the card.
class PermissionCell : public TableViewCell, public SBAppPermissionRow {
 public:
  explicit PermissionCell(const QString& id) : TableViewCell(Style::Default, id) {}
  Label& permissionLabel() override { return textLabel(); }
  ImageView& permissionImageView() override { return imageView(); }
  // Keeps the card's verdict so that a test can read it back; the cell draws nothing for it.
  void setPermissionSelected(bool granted) override { granted_ = granted; }
  bool granted_ = false;
};

// Reports row 1 alone as granted, which is the microphone row in the tests with two rows, and logs
// the tapped indexes in order.
class Opener : public SBAppPermissionViewDelegate {
 public:
  std::vector<qint64> chosen;
  bool sbAppPermissionViewButtonAtIndexSelected(qint64 index) override { return index == 1; }
  void sbAppPermissionViewDidSelectButton(qint64 index) override { chosen.push_back(index); }
};

QVariantMap row(const QString& title, const QString& image) {
  return {{SBAppPermissionView::buttonTitleKey, title}, {SBAppPermissionView::buttonImageKey, image}};
}

class SBAppPermissionViewTest : public ::testing::Test {
 protected:
  std::shared_ptr<Window> window = std::make_shared<Window>();
  // The first factory makes the permission rows and the second a plain cell. cell() relies on the
  // first one returning PermissionCell.
  std::shared_ptr<SBAppPermissionView> card = std::make_shared<SBAppPermissionView>(
      [](const QString& id) { return std::make_shared<PermissionCell>(id); },
      [](const QString& id) { return std::make_shared<TableViewCell>(TableViewCell::Style::Default, id); });
  // Holds a reference to the window, so it has to be declared after it.
  TestDriver driver{*window};

  void SetUp() override {
    // No nib is loaded here, so the set-up that follows loading is called by hand.
    card->awakeFromNib();
    window->addSubview(card);
  }
  // Call this after the rows are set: the frame is taken from the intrinsic size, which depends on
  // their number.
  void show() {
    card->setFrame({40, 100, card->intrinsicContentSize().width(), card->intrinsicContentSize().height()});
    window->layoutIfNeeded();
  }
  PermissionCell* cell(int index) {
    // Section 0 holds the permissions. The cast gives null for a cell of another type.
    return dynamic_cast<PermissionCell*>(card->permissionTableView().cellForRow({0, index}));
  }
};
}  // namespace

TEST_F(SBAppPermissionViewTest, TheCardGrowsWithItsRows) {
  // An empty card is 194 high and a row adds 62: two rows give 194 + 2 * 62 = 318, one row gives
  // 256. The width stays the same.
  EXPECT_EQ(card->intrinsicContentSize(), QSizeF(292, 194));
  card->setPermissionViewWithButtons(
      {row("Camera Access", "EnableCamera"), row("Microphone Access", "EnableMicrophone")});
  EXPECT_EQ(card->intrinsicContentSize(), QSizeF(292, 318));
  show();
  EXPECT_EQ(card->permissionTableView().numberOfRows(0), 2);
  card->setPermissionViewWithButtons({row("Enable Photo Library", "EnablePhotosDevice")});
  EXPECT_EQ(card->intrinsicContentSize().height(), 256);
  // The frame is not set again; a layout pass alone has to bring the table down to one row.
  window->layoutIfNeeded();
  EXPECT_EQ(card->permissionTableView().numberOfRows(0), 1);
  EXPECT_EQ(cell(0)->permissionLabel().text(), "Enable Photo Library");
}

TEST_F(SBAppPermissionViewTest, RowsShowWhatTheDelegateSaysIsGranted) {
  card->setPermissionViewWithButtons(
      {row("Camera Access", "EnableCamera"), row("Microphone Access", "EnableMicrophone")});
  show();
  EXPECT_FALSE(cell(1)->granted_);  // no delegate: nothing counts as granted
  Opener opener;
  card->setPermissionDelegate(&opener);
  // Handing the card its own rows again makes the cells follow the delegate that was set after
  // they were first shown.
  card->setPermissionViewWithButtons(card->buttonDictionaryArray());
  window->layoutIfNeeded();
  EXPECT_FALSE(cell(0)->granted_);
  EXPECT_TRUE(cell(1)->granted_);
  // The granted state is also put in words for assistive technology; a row without the grant has
  // no value instead of a negative one.
  EXPECT_EQ(cell(1)->accessibilityValue(), "Enabled");
  EXPECT_TRUE(cell(0)->accessibilityValue().isEmpty());
  EXPECT_EQ(cell(0)->tag(), 0);
}

TEST_F(SBAppPermissionViewTest, EachRowShowsItsOwnPictureAndAGrantedRowTheEnabledPicture) {
  Opener opener;
  card->setPermissionDelegate(&opener);
  card->setPermissionViewWithButtons(
      {row("Camera Access", "EnableCamera"), row("Microphone Access", "EnableMicrophone")});
  show();
  const QImage camera = sbBundleImage("EnableCamera");
  const QImage enabled = sbBundleImage("PermissionEnabled");
  // If an image were missing, or both were the same, the comparisons below could pass without
  // showing anything.
  ASSERT_FALSE(camera.isNull());
  ASSERT_FALSE(enabled.isNull());
  ASSERT_NE(camera, enabled);
  EXPECT_EQ(cell(0)->permissionImageView().image(), camera);
  EXPECT_EQ(cell(1)->permissionImageView().image(), enabled) << "the microphone row is granted";

  // With the delegate gone nothing is granted, so the microphone row must return from the enabled
  // picture to its own.
  card->setPermissionDelegate(nullptr);
  card->setPermissionViewWithButtons(card->buttonDictionaryArray());
  window->layoutIfNeeded();
  EXPECT_EQ(cell(1)->permissionImageView().image(), sbBundleImage("EnableMicrophone"));
}

TEST_F(SBAppPermissionViewTest, TapsReportTheRowOrTheLargestIndexForCancel) {
  Opener opener;
  card->setPermissionDelegate(&opener);
  card->setPermissionViewWithButtons(
      {row("Camera Access", "EnableCamera"), row("Microphone Access", "EnableMicrophone")});
  show();
  ASSERT_TRUE(driver.tap("Microphone Access"));
  ASSERT_TRUE(driver.tap("Cancel"));
  // Cancel arrives through the same delegate method as the rows, under a reserved index, and not
  // as 2, the next free row number.
  EXPECT_EQ(opener.chosen, (std::vector<qint64>{1, SBAppPermissionView::cancelButtonIndex}));
  // No row stays selected after the taps.
  EXPECT_FALSE(card->permissionTableView().indexPathForSelectedRow());
}

// What the program's cards show as their Cancel row: a grey-outlined button body that
// fills grey under the finger.
TEST(SBAppPermissionCancelRow, IsABorderedButtonThatLooksPressedWhileTouched) {
  auto window = std::make_shared<Window>();
  // Uses the card's standard cells instead of the fixture's plain ones, because their look is what
  // is tested.
  auto card = SBAppPermissionView::createWithStandardRows();
  card->setPermissionViewWithButtons({row("Enable Photo Library", "EnablePhotosDevice")});
  card->setFrame({40, 100, card->intrinsicContentSize().width(), card->intrinsicContentSize().height()});
  window->addSubview(card);
  window->layoutIfNeeded();
  auto* cancel = card->permissionTableView().cellForRow({1, 0});
  ASSERT_TRUE(cancel);
  const View& content = cancel->contentView();
  const QRectF body = content.convertRect(content.bounds(), window.get());
  // Six points in from the corner lies past the outline and shows the fill; the point at the
  // middle of the top edge lies on the outline itself.
  const QPoint inside = (body.topLeft() + QPointF(6, 6)).toPoint();
  const QPoint edge(int(body.center().x()), int(body.top()));
  const QImage normal = Renderer::image(*window);
  EXPECT_EQ(QColor(normal.pixel(inside)), QColor(Qt::white));
  EXPECT_EQ(QColor(normal.pixel(edge)), sbAppMediumTextColor()) << "outlined in grey";
  cancel->setHighlighted(true, false);
  // The window is rendered straight after the change with no run loop in between, so the new
  // colour has to be in place at once.
  EXPECT_EQ(QColor(Renderer::image(*window).pixel(inside)), sbAppMediumTextColor()) << "pressed";
  cancel->setHighlighted(false, false);
  EXPECT_EQ(QColor(Renderer::image(*window).pixel(inside)), QColor(Qt::white));
}

TEST(SBVocalyneiTunesFileSharingView, StylesItsMessageAndButton) {
  SBVocalyneiTunesFileSharingView view;
  view.awakeFromNib();
  // The text is set from the start, but the label stays hidden after set-up.
  EXPECT_TRUE(view.infoLabel().isHidden());
  EXPECT_EQ(view.infoLabel().text(), "No items available");
  EXPECT_EQ(view.learnMoreButton().titleForState(StateNormal), "Learn More");
  EXPECT_NE(view.learnMoreButton().titleColorForState(StateHighlighted),
            view.learnMoreButton().titleColorForState(StateNormal));
  // The title may shrink to two thirds to fit, for example from 15 points to 10.
  EXPECT_DOUBLE_EQ(view.learnMoreButton().titleLabel().minimumScaleFactor(), 2.0 / 3);
}

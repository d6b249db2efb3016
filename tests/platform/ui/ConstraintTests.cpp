/*
 * Turns visual format strings into constraints and checks the frames they produce. install()
 * parses a format against the named views, adds the result to the host and returns it, so that a
 * test can later remove, change or reactivate those constraints. Frames are read only after a
 * layout pass on the host. A format that cannot be parsed throws an exception carrying the reason.
 */
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/views/View.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform::ui;

namespace {
class ConstraintTest : public ::testing::Test {
 protected:
  std::shared_ptr<View> host = std::make_shared<View>(QRectF(0, 0, 375, 667));
  std::shared_ptr<View> grid = std::make_shared<View>();
  std::shared_ptr<View> panel = std::make_shared<View>();
  // Formats find views by these names, and "self" stands for the host. The map holds plain
  // pointers taken from the members above it, so it has to stay declared after them.
  std::map<QString, View*> views{
      {"self", host.get()}, {"mainCenterScrollView", grid.get()}, {"volumeView", panel.get()}};

  void SetUp() override {
    for (const auto& view : {grid, panel}) {
      // Leaves the frames of both views to the installed constraints alone.
      view->setTranslatesAutoresizingMaskIntoConstraints(false);
      host->addSubview(view);
    }
  }
  std::vector<std::shared_ptr<LayoutConstraint>> install(const QString& format, const QVariantMap& metrics = {}) {
    auto constraints = LayoutConstraint::constraintsWithVisualFormat(format, metrics, views);
    host->addConstraints(constraints);
    return constraints;
  }
  void layout() {
    host->setNeedsLayout();
    host->layoutIfNeeded();
  }
};
}  // namespace

TEST_F(ConstraintTest, APanelParksBelowTheHostThenAttachesUnderTheGrid) {
  install("H:|-0-[mainCenterScrollView]-0-|");
  install("V:|-0-[mainCenterScrollView]");
  const auto bottom = install("V:[mainCenterScrollView]-0-|");
  install("H:|-0-[volumeView]-0-|");
  // Ties the panel's top edge to the host's bottom edge at 667, so it waits just outside the host
  // at its full height of 204.
  const auto parking = install("V:[self]-0-[volumeView(204)]");
  layout();
  EXPECT_EQ(grid->frame(), QRectF(0, 0, 375, 667));
  EXPECT_EQ(panel->frame(), QRectF(0, 667, 375, 204));

  // Both groups have to go before the new chain comes in: one holds the panel below the host, the
  // other holds the grid's bottom edge at 667.
  host->removeConstraints(parking);
  host->removeConstraints(bottom);
  install("V:[mainCenterScrollView]-0-[volumeView(204)]-bottomSizeConstraint-|", {{"bottomSizeConstraint", 44}});
  layout();
  // The chain fills the height of 667 from the bottom up: 667 - 44 - 204 leaves 419 for the grid.
  EXPECT_EQ(grid->frame(), QRectF(0, 0, 375, 419));
  EXPECT_EQ(panel->frame(), QRectF(0, 419, 375, 204));
}

TEST_F(ConstraintTest, StandardSpacingEqualWidthsAndPrioritiesThatGiveWay) {
  install("H:|-[mainCenterScrollView]-[volumeView(==mainCenterScrollView)]-|");
  install("V:|-[mainCenterScrollView(100)]");
  install("V:[volumeView(>=50,<=80@750)]-|");
  layout();
  // A bare dash stands for 20 at the host's edge and 8 between siblings. Equal widths are then
  // (375 - 2 × 20 - 8) / 2 = 163.5, and the panel starts at 20 + 163.5 + 8 = 191.5.
  EXPECT_EQ(grid->frame(), QRectF(20, 20, 163.5, 100));
  EXPECT_EQ(panel->frame().left(), 191.5);
  EXPECT_EQ(panel->frame().width(), 163.5);
  EXPECT_EQ(panel->frame().bottom(), 647);
  EXPECT_LE(panel->frame().height(), 80);

  host->setFrame({0, 0, 100, 300});  // too narrow for the preferred width: the width gives way
  auto narrow = std::make_shared<View>();
  narrow->setTranslatesAutoresizingMaskIntoConstraints(false);
  host->addSubview(narrow);
  // install() looks names up in this map, so the new view has to be entered before its format is
  // parsed.
  views["narrow"] = narrow.get();
  install("H:|-(>=20)-[narrow(90@750)]-(20)-|");
  layout();
  // The right edge sits at 100 - 20 = 80, and the left edge may not go below 20. That leaves 60,
  // so the wish for 90 at priority 750 yields to the required spacings.
  EXPECT_EQ(narrow->frame().right(), 80);
  EXPECT_EQ(narrow->frame().width(), 60);
}

TEST_F(ConstraintTest, ChangingOrDeactivatingAConstraintLaysOutAgain) {
  auto width = install("H:|-10-[volumeView(50)]");
  install("V:|-0-[volumeView(30)]");
  layout();
  EXPECT_EQ(panel->frame(), QRectF(10, 0, 50, 30));
  // No setNeedsLayout() follows: the change itself has to mark the host, or the layoutIfNeeded()
  // below would keep the old width.
  width[0]->setConstant(120);  // the size comes first, then the spacing
  host->layoutIfNeeded();
  EXPECT_EQ(panel->frame().width(), 120);
  LayoutConstraint::deactivateConstraints(width);
  EXPECT_TRUE(std::none_of(width.begin(), width.end(), [](const auto& c) { return c->isActive(); }));
  LayoutConstraint::activateConstraints(width);
  EXPECT_EQ(width[0]->owner(), host.get());  // a size is solved in the superview
  EXPECT_EQ(width[1]->owner(), host.get());  // the common ancestor of the panel and its superview
  host->layoutIfNeeded();
  // The constraints come back with the changed constant of 120, not the 50 they were parsed with.
  EXPECT_EQ(panel->frame(), QRectF(10, 0, 120, 30));
}

TEST_F(ConstraintTest, MalformedFormatsAreRefusedWithTheReason) {
  const struct {
    QString format;
    QString reason;
  } cases[] = {
      {"H:|-0-[missingView]", "no view named"},
      {"V:[volumeView(height)]", "no metric named"},
      {"H:[volumeView", "expected ']'"},
  };
  for (const auto& c : cases) {
    try {
      // Getting past this call means that the format was accepted, which the next line reports as
      // a failure.
      LayoutConstraint::constraintsWithVisualFormat(c.format, {}, views);
      ADD_FAILURE() << "accepted " << c.format.toStdString();
    } catch (const std::invalid_argument& error) {
      // Compares only a part of the message, so its other wording may change freely.
      EXPECT_TRUE(QString::fromStdString(error.what()).contains(c.reason)) << error.what();
    }
  }
}

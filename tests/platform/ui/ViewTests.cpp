/*
 * Covers the view layer from geometry to animation: frames and transforms, hit testing, drawing,
 * labels, buttons, zooming, dragging and the wheel. Drawing is tested by rendering a view tree
 * into an image and reading single pixels, so the positions and colours are chosen to tell a right
 * result from a likely wrong one. Animations are either finished at once through the shared
 * animator, stepped with a virtual clock, or watched in real time. The animator is shared between
 * tests, so those that start endless animations remove them and check that none is left running.
 */
#include "platform/foundation/Timer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PopTipView.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/Window.h"

#include "tests/support/RunLoop.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace platform::ui;

namespace {
// Makes a view filled with one colour, so that a pixel of the rendered image tells which view was
// drawn there.
std::shared_ptr<View> coloured(const QRectF& frame, const QColor& colour) {
  auto view = std::make_shared<View>(frame);
  view->setBackgroundColor(colour);
  return view;
}
}  // namespace

TEST(ViewGeometry, FrameFollowsCentreAndTransformAndConvertsBetweenViews) {
  auto root = std::make_shared<View>(QRectF(0, 0, 300, 300));
  auto scroller = std::make_shared<View>(QRectF(0, 0, 300, 300));
  auto child = std::make_shared<View>(QRectF(100, 100, 40, 20));
  root->addSubview(scroller);
  scroller->addSubview(child);
  child->setTransform(QTransform().rotate(90));
  EXPECT_EQ(child->center(), QPointF(120, 110));
  // The 40 x 20 view turned by 90 degrees about its centre (120, 110) covers 20 x 40, so its frame
  // runs from (110, 90) to (130, 130). The bounds keep the size from before the turn.
  EXPECT_EQ(child->frame().toRect(), QRect(110, 90, 20, 40));
  EXPECT_EQ(child->bounds().size(), QSizeF(40, 20));
  // The child's top-left corner turns about its centre to the top-right of its frame.
  const QPointF corner = child->convertPoint({0, 0}, scroller.get());
  EXPECT_NEAR(corner.x(), 130, 1e-9);
  EXPECT_NEAR(corner.y(), 90, 1e-9);
  // Moving the origin of the bounds to y = 50 shifts what is inside up by 50, so the corner at 90
  // is now at 40 in the root.
  scroller->setBounds({0, 50, 300, 300});  // scrolled: the child moves up in the root
  EXPECT_NEAR(child->convertPoint({0, 0}, nullptr).y(), 40, 1e-9);
}

TEST(ViewGeometry, AutoresizingSharesTheChangeAmongFlexibleParts) {
  auto root = std::make_shared<View>(QRectF(0, 0, 100, 100));
  auto stretched = std::make_shared<View>(QRectF(10, 10, 80, 20));
  stretched->setAutoresizingMask(FlexibleWidth);
  auto pinnedBottom = std::make_shared<View>(QRectF(0, 90, 100, 10));
  pinnedBottom->setAutoresizingMask(FlexibleTopMargin | FlexibleWidth);
  root->addSubview(stretched);
  root->addSubview(pinnedBottom);
  root->setFrame({0, 0, 200, 300});
  // The root grows by 100 across and 200 down. Only the width is flexible here, so it takes the
  // whole 100 and becomes 180, while the height stays at 20.
  EXPECT_EQ(stretched->frame(), QRectF(10, 10, 180, 20));
  // The flexible top margin takes all 200 points of the added height, 90 + 200 = 290, which keeps
  // the view at the bottom edge.
  EXPECT_EQ(pinnedBottom->frame(), QRectF(0, 290, 200, 10));
}

// The later a view is added, the further in front it lies. The hidden and the passive view are
// therefore added last, so they would win if they were not passed over.
TEST(ViewHitTesting, FindsTheFrontMostShownInteractiveViewThroughTransforms) {
  auto root = std::make_shared<View>(QRectF(0, 0, 200, 200));
  auto back = std::make_shared<View>(QRectF(0, 0, 200, 200));
  auto rotated = std::make_shared<View>(QRectF(50, 90, 100, 20));  // a bar across the middle...
  // The bar turns about its centre (100, 100), so it covers x from 90 to 110 and y from 50 to 150.
  rotated->setTransform(QTransform().rotate(90));                  // ...turned upright
  auto hidden = std::make_shared<View>(QRectF(0, 0, 200, 40));
  hidden->setHidden(true);
  auto passive = std::make_shared<View>(QRectF(0, 160, 200, 40));
  passive->setUserInteractionEnabled(false);
  root->addSubview(back);
  root->addSubview(rotated);
  root->addSubview(hidden);
  root->addSubview(passive);

  struct Case {
    QPointF point;
    View* expected;
  };
  const Case cases[] = {
      {{100, 60}, rotated.get()},  // inside the upright bar only
      {{60, 100}, back.get()},     // where the bar lay before turning
      {{100, 20}, back.get()},     // the hidden view takes nothing
      {{20, 180}, back.get()},     // nor does the non-interactive one
      {{250, 20}, nullptr},        // outside the root
  };
  for (const Case& c : cases) EXPECT_EQ(root->hitTest(c.point), c.expected) << c.point.x() << "," << c.point.y();
}

TEST(ViewRendering, DrawsBackgroundsSubviewsClippingAndShapeLayers) {
  auto root = coloured({0, 0, 100, 100}, QColor(35, 35, 35));
  auto clipping = coloured({10, 10, 40, 40}, Qt::blue);
  clipping->setClipsToBounds(true);
  // In the root this square would run from 30 to 90, but the blue view ends at 50 and cuts it off
  // there.
  clipping->addSubview(coloured({20, 20, 60, 60}, Qt::red));  // sticks out, clipped
  auto faded = coloured({60, 60, 30, 30}, Qt::white);
  faded->setAlpha(0.5);
  auto line = std::make_shared<ShapeLayer>();
  line->setBounds({0, 0, 100, 1});
  // A layer is placed by its centre, so a height of 1 at 95.5 covers y from 95 to 96. The stroke
  // then fills pixel row 95 exactly and keeps its full colour.
  line->setPosition({50, 95.5});
  QPainterPath path;
  path.moveTo(0, 0.5);
  path.lineTo(100, 0.5);
  line->setPath(path);
  line->setStrokeColor(QColor(213, 213, 213));
  line->setLineWidth(1);
  root->layer().addSublayer(line);
  root->addSubview(clipping);
  root->addSubview(faded);

  const QImage image = Renderer::image(*root);
  ASSERT_EQ(image.size(), QSize(100, 100));
  EXPECT_EQ(image.pixelColor(5, 5), QColor(35, 35, 35));
  EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(45, 45), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(55, 55), QColor(35, 35, 35));  // the red square was clipped
  const QColor blend = image.pixelColor(75, 75);
  // Half white over 35 gives 145; the tolerance of 2 leaves room for rounding in the blend.
  EXPECT_NEAR(blend.red(), (255 + 35) / 2, 2);
  EXPECT_EQ(image.pixelColor(30, 95), QColor(213, 213, 213));
}

TEST(ViewRendering, TextStaysWithinTheClipOfTheViewsAroundIt) {
  auto root = coloured({0, 0, 100, 50}, Qt::white);
  auto clipping = coloured({10, 5, 40, 40}, Qt::white);
  clipping->setClipsToBounds(true);
  // The label reaches from 10 to 100 in the root, and its wide letters go well past the clipping
  // view, which ends at 50.
  auto label = std::make_shared<Label>(QRectF(0, 0, 90, 40));
  label->setFont(Font::systemFont(30));
  label->setTextColor(Qt::black);
  label->setText(QStringLiteral("WWWWWWWW"));
  clipping->addSubview(label);
  root->addSubview(clipping);

  const QImage image = Renderer::image(*root);
  const auto darkPixels = [&](int fromX, int toX) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = fromX; x < toX; ++x) dark += image.pixelColor(x, y).value() < 128;
    }
    return dark;
  };
  EXPECT_GT(darkPixels(10, 50), 0);
  // The count starts at 51 and leaves out the pixel column right at the clip's edge.
  EXPECT_EQ(darkPixels(51, 100), 0) << "the text ran out of the clipping view";
}

TEST(ViewRendering, AShadowPathCastsTheShadowBeneathTheViewMovedByItsOffsetAndOutsideItsClip) {
  auto root = coloured({0, 0, 60, 60}, Qt::white);
  auto disc = coloured({10, 10, 20, 20}, Qt::blue);
  disc->layer().setCornerRadius(10);
  disc->setClipsToBounds(true);
  // The path is given in the view's own coordinates, so it follows the disc wherever the disc is
  // placed.
  QPainterPath round;
  round.addEllipse(disc->bounds());
  disc->layer().setShadowPath(round);
  disc->layer().setShadowOffset({0, 4});
  disc->layer().setShadowColor(Qt::black);
  root->addSubview(disc);
  EXPECT_EQ(Renderer::image(*root).pixelColor(20, 32), QColor(Qt::white)) << "no opacity, no shadow";

  disc->layer().setShadowOpacity(0.5);
  const QImage image = Renderer::image(*root);
  // The disc spans y from 10 to 30 and its shadow, moved by 4, from 14 to 34. Pixel 32 therefore
  // lies in the shadow alone, outside the view's own clip, and half black over white gives about
  // 128.
  EXPECT_NEAR(image.pixelColor(20, 32).red(), 128, 2) << "half black below the disc";
  EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::blue)) << "beneath the disc";
  // Pixel 8 lies above both the disc and its shadow, so a shadow that spread evenly around the
  // disc would show here.
  EXPECT_EQ(image.pixelColor(20, 8), QColor(Qt::white)) << "only where the offset moves it";
}

TEST(ViewRendering, HiddenAndTransparentViewsDrawNothing) {
  auto root = coloured({0, 0, 20, 20}, Qt::black);
  auto hidden = coloured({0, 0, 20, 20}, Qt::red);
  hidden->setHidden(true);
  auto clear = coloured({0, 0, 20, 20}, Qt::green);
  clear->setAlpha(0);
  root->addSubview(hidden);
  root->addSubview(clear);
  EXPECT_EQ(Renderer::image(*root).pixelColor(10, 10), QColor(Qt::black));
}

TEST(LabelText, AppFacesMeasureWithTheInstalledFamilyAndShrinkToFit) {
  // The face name that the app asks for is mapped to another installed family, and measuring has
  // to use the family that is really drawn.
  EXPECT_EQ(QFontInfo(Font(QStringLiteral("Avenir-Medium"), 14).qfont()).family(), QStringLiteral("Lato"));
  Label label(QRectF(0, 0, 60, 20));
  label.setFont(Font(QStringLiteral("Avenir-Medium"), 14));
  label.setText(QStringLiteral("A title far too long for sixty points"));
  EXPECT_EQ(label.fittingScale(), 1);  // no shrinking unless asked
  label.setAdjustsFontSizeToFitWidth(true);
  // The factor is a share of the font's size, so 10 / 14 means that the text never goes below 10
  // points.
  label.setMinimumScaleFactor(10.0 / 14);
  EXPECT_DOUBLE_EQ(label.fittingScale(), 10.0 / 14);  // cannot fit: stops at the minimum
  label.setText(QStringLiteral("Short"));
  EXPECT_EQ(label.fittingScale(), 1);
}

TEST(LabelText, WrapsOnlyWhenMoreLinesAreAllowed) {
  Label label;
  label.setText(QStringLiteral("one two three four five six seven eight nine ten"));
  // The height of 0 does not limit the result; the width of 80 is what makes the text wrap once
  // more lines are allowed.
  const double oneLine = label.sizeThatFits({80, 0}).height();
  label.setNumberOfLines(0);
  EXPECT_GT(label.sizeThatFits({80, 0}).height(), 2 * oneLine);
  AttributedString text(QStringLiteral("Title"), Font(QStringLiteral("Avenir-Medium"), 14), Qt::white);
  text.append(QStringLiteral("\nDetail line"), Font(QStringLiteral("Avenir-Light"), 12), Qt::gray);
  // The line break in the appended part must add height, so the box is taller than one line of the
  // title's font.
  EXPECT_GT(text.boundingRect({200, 320}).height(), Font(QStringLiteral("Avenir-Medium"), 14).lineHeight());
}

// Labels keep their lines between frames; every change must still show in the next one.
TEST(LabelText, DrawsEachChangeAtTheSameSize) {
  Label label(QRectF(0, 0, 160, 30));
  label.setFont(Font(QStringLiteral("Avenir-Medium"), 14));
  label.setText(QStringLiteral("Hello"));
  const QImage hello = Renderer::image(label);
  label.setText(QStringLiteral("World"));
  const QImage world = Renderer::image(label);
  EXPECT_NE(hello, world);
  auto hasRedInk = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // Antialiased edges mix the colours, so a pixel counts only when it is mostly opaque and
        // clearly red.
        if (pixel.alpha() > 128 && pixel.red() > 200 && pixel.green() < 60) return true;
      }
    }
    return false;
  };
  // The search must fail on the label's first colour, or finding red after the change would prove
  // nothing.
  EXPECT_FALSE(hasRedInk(world));
  label.setTextColor(Qt::red);
  EXPECT_TRUE(hasRedInk(Renderer::image(label)));
}

TEST(ButtonStates, StatesWithoutTheirOwnValueFallBackToNormal) {
  Button button;
  button.setTitle(QStringLiteral("Buy"));
  button.setTitleColor(Qt::white);
  button.setTitleColor(Qt::gray, StateHighlighted);
  // No title was set for the highlighted state, so the normal one stands in. The colour has its
  // own value there and switches with the state.
  EXPECT_EQ(button.titleForState(StateHighlighted), QStringLiteral("Buy"));
  button.setHighlighted(true);
  EXPECT_EQ(button.titleLabel().textColor(), QColor(Qt::gray));
  button.setHighlighted(false);
  EXPECT_EQ(button.titleLabel().textColor(), QColor(Qt::white));
}

TEST(LabelText, FindsTheCharacterUnderATapWhereverTheTextIsAligned) {
  Label label(QRectF(0, 0, 300, 40));
  label.setFont(Font(QStringLiteral("Avenir-Medium"), 14));
  label.setText(QStringLiteral("@maker liked your post"));
  const double textWidth = label.intrinsicContentSize().width();
  EXPECT_EQ(label.characterIndexAtPoint({1, 20}), 0);
  EXPECT_EQ(label.characterIndexAtPoint({textWidth - 1, 20}), label.text().size() - 1);
  // The point is past the text but still inside the label, and empty space answers -1 instead of
  // the nearest character.
  EXPECT_EQ(label.characterIndexAtPoint({textWidth + 20, 20}), -1);
  label.setTextAlignment(TextAlignment::Center);
  // The same point hit the first character when the text was at the left. Centred, the text starts
  // at (300 - width) / 2.
  EXPECT_EQ(label.characterIndexAtPoint({1, 20}), -1);
  EXPECT_EQ(label.characterIndexAtPoint({(300 - textWidth) / 2 + 1, 20}), 0);
}

namespace {
// Names the view to be zoomed and records the scale each time a zoom reports its end. The image
// can be exchanged between zooms, as a pager does.
class ZoomsItsImage : public ScrollViewDelegate {
 public:
  View* image = nullptr;
  std::vector<double> endedScales;
  View* viewForZooming(ScrollView&) override { return image; }
  void scrollViewDidEndZooming(ScrollView&, View* view, double scale) override {
    EXPECT_EQ(view, image);
    endedScales.push_back(scale);
  }
};
}  // namespace

TEST(ScrollViewZoom, ZoomScalesTheContentWithinItsLimitsAndScrollingStaysInside) {
  ScrollView scroller(QRectF(0, 0, 100, 100));
  auto image = std::make_shared<View>(QRectF(0, 0, 100, 100));
  scroller.addSubview(image);
  ZoomsItsImage delegate;
  delegate.image = image.get();
  scroller.setScrollDelegate(&delegate);
  scroller.setMaximumZoomScale(3);
  scroller.setZoomScale(5);
  // The limit of 3 wins over the 5 asked for, so the 100 x 100 image becomes 300 x 300.
  EXPECT_EQ(scroller.zoomScale(), 3);
  EXPECT_EQ(scroller.contentSize(), QSizeF(300, 300));
  EXPECT_EQ(image->frame(), QRectF(0, 0, 300, 300));
  scroller.scrollWheel({}, {500, 500});
  // The view shows 100 of 300 points, so the offset stops at 200 although the wheel asked for 500.
  EXPECT_EQ(scroller.contentOffset(), QPointF(200, 200));

  // A view handed over for zooming later takes the same scale when it is asked for again.
  auto next = std::make_shared<View>(QRectF(0, 0, 100, 100));
  scroller.addSubview(next);
  delegate.image = next.get();
  scroller.setZoomScale(3);
  EXPECT_EQ(next->frame(), QRectF(0, 0, 300, 300));
}

TEST(ScrollViewZoom, ZoomingToARectFillsTheViewWithItCentredAndAnAnimatedZoomReportsItsEnd) {
  auto scroller = std::make_shared<ScrollView>(QRectF(0, 0, 100, 50));
  auto image = std::make_shared<View>(QRectF(0, 0, 200, 100));
  scroller->addSubview(image);
  ZoomsItsImage delegate;
  delegate.image = image.get();
  scroller->setScrollDelegate(&delegate);
  scroller->setMinimumZoomScale(0.25);
  scroller->setMaximumZoomScale(4);

  // A 40 x 40 square at (100, 20): the height decides, so the scale is 50 / 40.
  scroller->zoomToRect(QRectF(100, 20, 40, 40), true);
  EXPECT_DOUBLE_EQ(scroller->zoomScale(), 1.25);
  // The content is now 250 x 125 and the middle of the rect, (120, 40), lies at (150, 50). Taking
  // off half the view, 50 and 25, puts that point in the centre.
  EXPECT_EQ(scroller->contentOffset(), QPointF(150 - 50, 50 - 25));
  EXPECT_TRUE(delegate.endedScales.empty()) << "the end comes when the animation is over";
  Animator::shared().finishAll();
  EXPECT_EQ(delegate.endedScales, std::vector<double>{1.25});

  // Beyond the limit the zoom stops at it, and a rect at the edge scrolls no further than the content.
  scroller->zoomToRect(QRectF(190, 90, 10, 10), false);
  EXPECT_EQ(scroller->zoomScale(), 4);
  // The rect would need a scale of 5, but 4 is the limit. Its middle lands at (780, 380), which
  // would give an offset of (730, 355); the 800 x 400 content ends at (700, 350).
  EXPECT_EQ(scroller->contentOffset(), QPointF(800 - 100, 400 - 50));
  scroller->setZoomScale(0.5, false);
  EXPECT_EQ(scroller->zoomScale(), 0.5);
  // At half size the content is 100 x 50, exactly the view, so zero is the only offset possible.
  EXPECT_EQ(scroller->contentOffset(), QPointF(0, 0)) << "zoomed out, the offset stays inside the content";
  Animator::shared().finishAll();
  EXPECT_EQ(delegate.endedScales.size(), 1u) << "a zoom without animation reports no end";
}

// A tip goes to the side it was asked for and changes over only when that side is too small. The
// targets at 8 points from the top and 8 from the bottom leave no room there, while the other side
// has plenty.
TEST(PopTipPlacement, ATipWithoutRoomOnItsSideTakesTheOtherSideWhenThatHasRoom) {
  using Direction = PopTipView::Direction;
  const struct {
    const char* name;
    QRectF target;
    Direction asked, shown;
  } cases[] = {
      {"room above", {140, 150, 20, 20}, Direction::Up, Direction::Up},
      {"at the top", {140, 8, 20, 20}, Direction::Up, Direction::Down},
      {"at the bottom", {140, 272, 20, 20}, Direction::Down, Direction::Up},
      {"room below", {140, 150, 20, 20}, Direction::Down, Direction::Down},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto container = std::make_shared<View>(QRectF(0, 0, 300, 300));
    auto tip = std::make_shared<PopTipView>();
    tip->show(QStringLiteral("Mute other clips"), c.asked, 200, *container, c.target);
    EXPECT_EQ(tip->direction(), c.shown);
    // Whichever side was taken, the tip must lie wholly inside the container and touch the
    // target's edge without a gap.
    EXPECT_TRUE(container->bounds().contains(tip->frame()));
    if (c.shown == Direction::Up) {
      EXPECT_EQ(tip->frame().bottom(), c.target.top());
    } else {
      EXPECT_EQ(tip->frame().top(), c.target.bottom());
    }
  }
}

TEST(ViewAnimation, ABackAndForthAnimationGoesOutAndBackUntilItsAnimationsAreRemoved) {
  auto dot = std::make_shared<View>(QRectF(0, 0, 8, 8));
  // The model value becomes 0 at once; what swings between 1 and 0 is the presented opacity, which
  // is why the loop reads the layer and not the view's alpha.
  View::animateBackAndForth(0.1, [&] { dot->setAlpha(0); });
  double lowest = 1, highest = 0, lastLow = 0;
  QElapsedTimer clock;
  clock.start();
  // Runs in real time for more than four times the duration, long enough to see it fade, return
  // and fade again.
  while (clock.elapsed() < 450) {
    testsupport::runLoopFor(0.01);
    const double shown = dot->layer().presentationOpacity();
    lowest = std::min(lowest, shown);
    highest = std::max(highest, shown);
    if (shown < 0.2) lastLow = clock.elapsed() / 1000.0;
  }
  EXPECT_LT(lowest, 0.2);
  EXPECT_GT(highest, 0.8) << "it comes back";
  EXPECT_GT(lastLow, 0.25) << "and goes out again";
  EXPECT_EQ(Animator::shared().runningCount(), 1u);
  // Nothing else ends this animation, and left alone it would still be running in later tests.
  dot->layer().removeAllAnimations();
  EXPECT_EQ(dot->layer().presentationOpacity(), 0);
  EXPECT_EQ(Animator::shared().runningCount(), 0u);
}

TEST(ViewAnimation, AnAnimatingImageViewShowsItsPicturesInTurnUntilStopped) {
  std::vector<QImage> pictures;
  for (QColor colour : {Qt::red, Qt::green, Qt::blue}) {
    pictures.emplace_back(4, 4, QImage::Format_ARGB32);
    pictures.back().fill(colour);
  }
  // Time moves only when the test advances it, so the pictures change at exact steps and without
  // waiting.
  platform::foundation::VirtualTimerClock clock;
  // The still image is green and not red, the first picture, so a view that merely went back to
  // the start would not pass at the end.
  auto view = std::make_shared<ImageView>(pictures[1]);
  view->setAnimationImages(pictures);
  view->setAnimationDuration(0.15);
  view->startAnimating();
  std::vector<QRgb> seen;
  // Three pictures share 0.15 seconds, 0.05 each. The samples at 0, 0.05, 0.10 and 0.15 therefore
  // give red, green, blue and red again.
  for (int step = 0; step < 4; ++step) {
    seen.push_back(view->shownImage().pixel(0, 0));
    clock.advanceBy(0.05);
  }
  const std::vector<QRgb> inTurn = {QColor(Qt::red).rgb(), QColor(Qt::green).rgb(), QColor(Qt::blue).rgb(),
                                    QColor(Qt::red).rgb()};
  EXPECT_EQ(seen, inTurn) << "every picture shows in turn, each for a third of the duration";
  view->stopAnimating();
  EXPECT_FALSE(view->isAnimating());
  EXPECT_EQ(view->shownImage().pixel(0, 0), QColor(Qt::green).rgb()) << "stopped, the still image shows";
}

TEST(ViewAnimation, AnEndlessRotationTurnsOnRoundAfterRoundUntilRemovedByKeyOrWithAll) {
  platform::foundation::VirtualTimerClock clock;
  auto root = coloured({0, 0, 40, 40}, Qt::black);
  auto disc = coloured({0, 0, 40, 40}, Qt::blue);
  disc->addSubview(coloured({0, 0, 20, 40}, Qt::red));  // the left half
  root->addSubview(disc);
  // Renders the whole tree anew for each question, so it sees the rotation as it stands at the
  // clock's present time.
  const auto redAt = [&](int x, int y) { return Renderer::image(*root).pixelColor(x, y) == QColor(Qt::red); };
  const double turn = 2 * M_PI;

  disc->layer().addEndlessRotation(QStringLiteral("spin"), turn, 5);
  // Adding under a key that is in use replaces the animation. If both ran, removing the key once
  // would leave one, and the running count below would not be 0.
  disc->layer().addEndlessRotation(QStringLiteral("spin"), turn, 5);  // takes the first one's place
  EXPECT_TRUE(redAt(5, 20));
  // A turn takes 5 seconds, so 1.25 is a quarter: the red that was seen at (5, 20) is now at (20,
  // 5).
  clock.advanceBy(1.25);
  EXPECT_TRUE(redAt(20, 5)) << "a quarter turn clockwise brings the left half to the top";
  EXPECT_FALSE(redAt(20, 35));
  clock.advanceBy(1.25);
  EXPECT_TRUE(redAt(35, 20)) << "half a turn";
  EXPECT_FALSE(redAt(5, 20));
  // One whole round more leaves the picture as it was at 2.5 seconds, which shows that the
  // animation did not stop after its first round.
  clock.advanceBy(5);
  EXPECT_TRUE(redAt(35, 20)) << "the next round goes on from where the last ended";
  EXPECT_EQ(disc->layer().zRotation(), 0) << "only what is drawn turns";

  // Removing a key that was never added must leave the others alone.
  disc->layer().removeAnimation(QStringLiteral("other"));
  EXPECT_TRUE(disc->layer().hasAnimation(QStringLiteral("spin")));
  disc->layer().removeAnimation(QStringLiteral("spin"));
  EXPECT_FALSE(disc->layer().hasAnimation(QStringLiteral("spin")));
  EXPECT_TRUE(redAt(5, 20)) << "removed, it stands as its model says";
  EXPECT_EQ(Animator::shared().runningCount(), 0u);

  // The same rotation runs again to show that removing everything at once ends it too, in the
  // middle of a turn.
  disc->layer().addEndlessRotation(QStringLiteral("spin"), turn, 5);
  clock.advanceBy(2.5);
  disc->layer().removeAllAnimations();
  EXPECT_TRUE(redAt(5, 20));
  EXPECT_EQ(Animator::shared().runningCount(), 0u);
}

TEST(ViewRendering, AShapeMaskShowsItsPathFullyAndTheRestOfItsBoundsAtItsBackgroundAlpha) {
  auto root = coloured({0, 0, 100, 20}, QColor(100, 100, 100));
  auto masked = coloured({0, 0, 100, 20}, Qt::white);
  masked->addSubview(coloured({50, 0, 20, 20}, Qt::black));
  auto mask = std::make_shared<ShapeLayer>();
  mask->setBounds({0, 0, 80, 20});
  // The position is the centre, so the mask covers x from 0 to 80 and leaves the last 20 points of
  // the view outside it.
  mask->setPosition({40, 10});
  QPainterPath kept;
  kept.addRect(20, 0, 20, 20);
  mask->setPath(kept);
  masked->layer().setMask(mask);
  root->addSubview(masked);

  const auto redAt = [&](int x) { return Renderer::image(*root).pixelColor(x, 10).red(); };
  EXPECT_EQ(redAt(30), 255);  // a mask without a background clips to its path
  // Outside the path the masked view vanishes, so the root's grey of 100 shows through.
  EXPECT_EQ(redAt(10), 100);
  // The mask's alpha is what counts: 128 of 255 lets about half of the view through wherever the
  // path does not reach.
  mask->setBackgroundColor(QColor(0, 0, 0, 128));
  EXPECT_EQ(redAt(30), 255);
  EXPECT_NEAR(redAt(10), (255 + 100) / 2, 2);
  // The view is first drawn whole and then dimmed, so black at half strength over 100 gives 50. If
  // white and black were dimmed one by one, the white would shine through and the result would be
  // near 89.
  EXPECT_NEAR(redAt(60), 100 / 2, 2) << "dimmed as one picture: the black square still hides the white";
  EXPECT_EQ(redAt(90), 100);  // beyond the mask's bounds
}

namespace {
// Records the order of the drag calls together with the offset at that moment. Repeated scroll
// calls in a row become one entry, so the list does not depend on how many steps a swipe is made
// of.
class DragRecorder : public ScrollViewDelegate {
 public:
  std::vector<QString> calls;
  void scrollViewWillBeginDragging(ScrollView& view) override {
    calls.push_back(QStringLiteral("begin %1").arg(view.contentOffset().x()));
  }
  void scrollViewDidScroll(ScrollView&) override {
    if (calls.empty() || calls.back() != QStringLiteral("scroll")) calls.push_back(QStringLiteral("scroll"));
  }
  void scrollViewDidEndDragging(ScrollView& view, bool willDecelerate) override {
    // The flag is written as a number, so a drag that stops without gliding on ends in 0.
    calls.push_back(QStringLiteral("end %1 %2").arg(view.contentOffset().x()).arg(willDecelerate));
  }
};
}  // namespace

TEST(ScrollViewDragging, ADragIsAnnouncedBeforeItMovesAndEndsOnceAndATapIsNoDrag) {
  auto window = std::make_shared<Window>();
  auto scroller = std::make_shared<ScrollView>(QRectF(0, 0, 100, 100));
  scroller->setContentSize({400, 100});
  DragRecorder recorder;
  scroller->setScrollDelegate(&recorder);
  window->addSubview(scroller);
  TestDriver driver(*window);
  ASSERT_TRUE(driver.tap(*scroller));
  EXPECT_TRUE(recorder.calls.empty());
  ASSERT_TRUE(driver.swipe(*scroller, {-60, 0}));
  // The first entry still has offset 0, which proves that the announcement came before any
  // movement. Dragging 60 points to the left raises the offset by 60.
  EXPECT_EQ(recorder.calls, (std::vector<QString>{"begin 0", "scroll", "end 60 0"}));
}

// A turn of the wheel across a sideways strip scrolls the page the strip lies on; the
// strip itself takes only the sideways part.
TEST(ScrollViewWheel, ATurnAViewCannotFollowMovesTheViewAroundIt) {
  auto window = std::make_shared<Window>();
  auto page = std::make_shared<ScrollView>(QRectF(0, 0, 100, 200));
  page->setContentSize({100, 600});
  auto strip = std::make_shared<ScrollView>(QRectF(0, 0, 100, 50));
  strip->setContentSize({400, 50});
  page->addSubview(strip);
  window->addSubview(page);
  TestDriver driver(*window);
  // The strip is as high as its content and the page as wide as its own, so each can follow only
  // one part of the turn: 30 goes to the strip and 40 to the page.
  ASSERT_TRUE(driver.scroll(*strip, {30, 40}));
  EXPECT_EQ(strip->contentOffset(), QPointF(30, 0));
  EXPECT_EQ(page->contentOffset(), QPointF(0, 40));
  ASSERT_TRUE(driver.scroll(*page, {0, 1000}));
  // The page shows 200 of 600 points, so 400 is as far as it goes.
  EXPECT_EQ(page->contentOffset(), QPointF(0, 400)) << "the page stops at its end";
}

// Emoji in a text draw in colour, whichever face the text is set in, not as boxes.
TEST(LabelDrawing, EmojiDrawInColour) {
  for (const Font& font : {Font::systemFont(17), Font(QStringLiteral("Avenir-Medium"), 14)}) {
    auto label = std::make_shared<Label>(QRectF(0, 0, 200, 40));
    label->setBackgroundColor(Qt::white);
    label->setTextColor(Qt::black);
    label->setFont(font);
    label->setText(QStringLiteral("Bass 🎸🎻"));
    const QImage shown = Renderer::image(*label);
    int coloured = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QColor pixel = shown.pixelColor(x, y);
        // Black text on white has no saturation, and neither would boxes drawn in the text colour,
        // so only coloured glyphs are counted.
        coloured += pixel.hsvSaturation() > 100 && pixel.value() > 60;
      }
    }
    // Asks for more than 40 such pixels, so a few tinted edge pixels are not enough to pass.
    EXPECT_GT(coloured, 40) << font.faceName().toStdString();
  }
}

/*
 * Builds the editor screen's root view and supplies the layout machinery its panel transitions
 * stand on. The constructor creates and stacks the fixed subviews, while the base constraints wait
 * until the view is first laid out or a format is installed. Setters plug in pickers and overlays
 * hidden, and the pickers get resting constraints for the current orientation. Sliding panels work
 * by swapping constraints: attach releases one edge of the grid and ties a panel to it, parkPanel
 * puts a panel off screen, and dropPanel clears up. Layout first settles the constraints, then
 * positions the frame-based overlays from the resulting grid frame.
 */
#include "studio/editor/SBVocalyneEditorView.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PopTipView.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppPermissionView.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/editor/SBEditorTrimMenuView.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/panels/SBColorPickerView.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/start/SBVocalyneProjectStitchInfoView.h"

#include <QPainterPath>

using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Binding names of the layout formats.
const QString hostName = QStringLiteral("self");
const QString gridName = QStringLiteral("mainCenterScrollView");
const QString toolbarName = QStringLiteral("changeEditorToolBar");
const QString volumeName = QStringLiteral("volumeView");
const QString watermarkName = QStringLiteral("watermarkView");
const QString filterName = QStringLiteral("filterVideoView");
const QString styleName = QStringLiteral("styleVideoView");
const QString trimName = QStringLiteral("trimVideoView");
const QString previewBarName = QStringLiteral("previewBar");
// These two are numbers, not views: install() fills them from the window's safe area, so a format
// can keep clear of it.
const QString rightMetric = QStringLiteral("rightSizeConstraint");
const QString bottomMetric = QStringLiteral("bottomSizeConstraint");

constexpr double roundButtonSide = 32;

using Attribute = LayoutConstraint::Attribute;
using Relation = LayoutConstraint::Relation;

// A 32-point round mask for the small round buttons.
std::shared_ptr<ShapeLayer> roundMask() {
  // The oval is inset by one point, running from 1 to 31 inside the 32-point layer, so its edge
  // doesn't touch the layer's border. A button using this mask must itself be 32 points square, as
  // layoutSubviews makes it, or the circle sits off centre.
  auto mask = std::make_shared<ShapeLayer>();
  mask->setBounds({0, 0, roundButtonSide, roundButtonSide});
  mask->setPosition({roundButtonSide / 2, roundButtonSide / 2});
  QPainterPath oval;
  oval.addEllipse(QRectF(1, 1, 30, 30));
  mask->setPath(oval);
  mask->setStrokeColor(Qt::black);
  mask->setFillColor(Qt::black);
  return mask;
}

// Both strings are localization keys. The spoken label is separate because the visible title can
// be too short to explain itself, as with "Style" and "Border Style".
std::shared_ptr<BarButtonItem> toolbarButton(const char* title, const char* accessibilityLabel) {
  auto item = BarButtonItem::withTitle(localizedString(QString::fromLatin1(title)), BarButtonItem::Style::Plain, {});
  item->setAccessibilityLabel(localizedString(QString::fromLatin1(accessibilityLabel)));
  return item;
}

}  // namespace

// No constraints are made here: shared_from_this isn't usable while the object is still being
// constructed.
SBVocalyneEditorView::SBVocalyneEditorView()
    : editorToolbar_(std::make_shared<Toolbar>()),
      mainScrollView_(std::make_shared<SBCenteredScrollView>(QRectF(), true)),
      videoView_(std::make_shared<SBVocalyneVideoView>(QRectF(0, 0, 1024, 1024))),
      playBarButton_(toolbarButton("Preview", "Preview")),
      volumeBarButton_(toolbarButton("Sound", "Sound")),
      watermarkBarButton_(toolbarButton("Watermark", "Watermark")),
      filterBarButton_(toolbarButton("Filters", "Video Filters")),
      styleBarButton_(toolbarButton("Style", "Border Style")),
      previewBar_(std::make_shared<SBVocalyneEditorPreviewBar>()),
      loadingView_(std::make_shared<SBVocalyneProgressView>()),
      trimPlayButton_(std::make_shared<Button>()),
      mediaMuteButton_(std::make_shared<Button>()),
      backgroundAudioEditButton_(std::make_shared<Button>()),
      projectInfoView_(std::make_shared<SBVocalyneProjectStitchInfoView>()) {
  setBackgroundColor(sbAppMainBackgroundColor());
  editorToolbar_->style().kind = BarStyle::Kind::Black;
  editorToolbar_->style().barTintColor = Qt::black;
  editorToolbar_->style().tintColor = Qt::white;
  editorToolbar_->style().translucent = false;
  // Makes a fresh item for each gap, since one bar item can't stand in several places. Four equal
  // flexible gaps spread the five buttons across the bar.
  const auto space = [] { return BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace); };
  editorToolbar_->setItems({volumeBarButton_, space(), playBarButton_, space(), filterBarButton_, space(),
                            styleBarButton_, space(), watermarkBarButton_});
  editorToolbar_->applyStyle();

  mainScrollView_->setBackgroundColor(sbAppMainBackgroundColor());
  mainScrollView_->setCurrentZoomView(videoView_);
  mainScrollView_->addSubview(videoView_);
  // The weak pointer keeps this stored callback from extending the video view's life. The search
  // goes through the cells in order and returns the first clip player it meets, or null when no
  // cell holds one.
  mainScrollView_->setEditingTouchTarget([grid = std::weak_ptr<SBVocalyneVideoView>(videoView_)]() -> View* {
    const auto video = grid.lock();
    if (!video) return nullptr;
    for (const auto& cell : video->spotGrids()) {
      for (const auto& subview : cell->subviews()) {
        if (auto* placement = dynamic_cast<SBVocalyneClipVideoPlayerView*>(subview.get())) return placement;
      }
    }
    return nullptr;
  });
  videoView_->setBackgroundColor(Qt::white);

  loadingView_->progressLabel().setText(localizedString(QStringLiteral("Loading...")));

  trimPlayButton_->setImage(sbBundleImage(QStringLiteral("MediaPlay")), StateNormal);
  trimPlayButton_->setImage(sbBundleImage(QStringLiteral("MediaPause")), StateSelected);
  // This button is both transparent and hidden, so showing it takes an alpha change as well as
  // setHidden(false).
  trimPlayButton_->setAlpha(0);
  trimPlayButton_->setAccessibilityLabel(localizedString(QStringLiteral("Play")));
  mediaMuteButton_->layer().setMask(roundMask());
  mediaMuteButton_->setBackgroundColor(sbAppBlueColor());
  mediaMuteButton_->setAccessibilityLabel(localizedString(QStringLiteral("Mute other recorded clips")));
  backgroundAudioEditButton_->layer().setMask(roundMask());
  backgroundAudioEditButton_->setBackgroundColor(Qt::black);

  for (View* hidden :
       std::initializer_list<View*>{previewBar_.get(), loadingView_.get(), trimPlayButton_.get(),
                                    mediaMuteButton_.get(), backgroundAudioEditButton_.get(), projectInfoView_.get()}) {
    hidden->setHidden(true);
  }
  // Order sets the stacking: the grid is at index 0, the toolbar at 1 and the preview bar at 2,
  // with later views drawn on top. The setters that insert at index 1 or 2 count on this order.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           mainScrollView_, editorToolbar_, previewBar_, trimPlayButton_, mediaMuteButton_, backgroundAudioEditButton_,
           loadingView_, projectInfoView_}) {
    addSubview(view);
  }
}

SBVocalyneEditorView::~SBVocalyneEditorView() = default;

// Constraints that reach this view hold it weakly, so they are made once it is owned,
// before its first layout.
void SBVocalyneEditorView::ensureBaseLayout() {
  // The bottom constraint doubles as the "already built" flag. It is assigned before the install()
  // calls below, which call back into this method, so the nested calls return here instead of
  // recursing.
  if (scrollViewBottomConstraint_) return;
  for (View* constrained : {static_cast<View*>(mainScrollView_.get()), static_cast<View*>(editorToolbar_.get()),
                            static_cast<View*>(previewBar_.get())}) {
    constrained->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  // The grid's right and bottom edges are kept as separate members so that giveUpEdge can take one
  // away and restoreEdge can put the same object back. The left and top edges stay fixed.
  scrollViewTrailConstraint_ =
      LayoutConstraint::make(*mainScrollView_, Attribute::Trailing, Relation::Equal, this, Attribute::Trailing, 1, 0);
  scrollViewBottomConstraint_ = LayoutConstraint::make(*mainScrollView_, Attribute::Bottom, Relation::Equal,
                                                       editorToolbar_.get(), Attribute::Top, 1, 0);
  // The constant starts at 0 and layoutSubviews later moves it up by the bottom safe area inset.
  toolbarBottomConstraint_ =
      LayoutConstraint::make(*editorToolbar_, Attribute::Bottom, Relation::Equal, this, Attribute::Bottom, 1, 0);
  addConstraints({scrollViewTrailConstraint_, scrollViewBottomConstraint_, toolbarBottomConstraint_});
  install(QStringLiteral("H:|-0-[mainCenterScrollView]"));
  install(QStringLiteral("V:|-0-[mainCenterScrollView]"));
  install(QStringLiteral("H:|-0-[changeEditorToolBar]-0-|"));
  install(QStringLiteral("V:[changeEditorToolBar(44)]"));
  // The preview bar rests on the toolbar across the width unless a panel places it.
  install(QStringLiteral("H:|-0-[previewBar]-0@250-|"));
  // Priority 250 is well below the required 1000, so a required constraint that places the bar
  // elsewhere wins without a conflict.
  install(QStringLiteral("V:[previewBar(44)]-0@250-[changeEditorToolBar]"));
}

void SBVocalyneEditorView::didMoveToWindow() {
  // The device type is read from the window, so it can't be settled in the constructor. Without a
  // window the view counts as not a tablet and takes the app's background colour.
  setBackgroundColor(isTablet() ? QColor(Qt::black) : sbAppMainBackgroundColor());
}

bool SBVocalyneEditorView::isTablet() const {
  const Window* host = window();
  return host && host->traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
}

bool SBVocalyneEditorView::isPhoneLandscape() const {
  // A phone counts as landscape by its compact vertical size class, not by comparing width and
  // height. With no window the answer is false, so layouts fall back to the portrait form.
  const Window* host = window();
  return host && !isTablet() && host->traitCollection().verticalSizeClass == SizeClass::Compact;
}

// ---------------------------------------------------------------------------------
// Slots of other folders' panels and overlays.

// A picker of another folder keeps its own height (its width at the right edge on a
// phone in landscape) and rests there until a transition joins it to the grid.
void SBVocalyneEditorView::placePanel(View& panel) {
  // The setter must already have stored the panel in its member, because restPickers finds the
  // panels there. The panel must also be owned by a shared_ptr for shared_from_this to work.
  panel.setHidden(true);
  panel.setTranslatesAutoresizingMaskIntoConstraints(false);
  // Index 2 is above the grid and pushes the preview bar up, so the bar stays in front of the
  // picker.
  insertSubview(panel.shared_from_this(), 2);
  // The height is taken from the frame the panel arrived with, and recorded before restPickers,
  // which would otherwise look up a missing entry and get 0.
  pickerHeights_[&panel] = panel.frame().height();
  restPickers();
}

void SBVocalyneEditorView::restPickers() {
  // The resting constraints of all the pickers are rebuilt together, so plugging in one or turning
  // the device leaves no old set beside the new one.
  uninstall(pickerRestConstraints_);
  const bool landscape = isPhoneLandscape();
  // Remembers which orientation the constraints were built for, so layoutSubviews can tell when
  // they are out of date. The value is empty until a first picker is placed.
  pickersRestInLandscape_ = landscape;
  // Each row names the view a picker rests on: the filter picker stands on the preview bar, the
  // other two on the toolbar. The trim menu keeps its full-width form in landscape too.
  const struct {
    View* view;
    const QString& name;
    const QString& below;
    bool besideInLandscape;
  } pickers[] = {{filterView_.get(), filterName, previewBarName, true},
                 {styleView_.get(), styleName, toolbarName, true},
                 {trimMenuView_.get(), trimName, toolbarName, false}};
  for (const auto& picker : pickers) {
    if (!picker.view) continue;
    QStringList formats;
    // For the style picker this gives "[styleVideoView(320)]" and
    // "V:|-0-[styleVideoView]-0-[changeEditorToolBar]": 320 points wide, from the top down to the
    // toolbar. Its recorded height plays no part here.
    if (landscape && picker.besideInLandscape) {
      formats << QStringLiteral("[%1(%2)]").arg(picker.name).arg(sidePanelWidth)
              << QStringLiteral("V:|-0-[%1]-0-[%2]").arg(picker.name, picker.below);
    } else {
      // A filter picker recorded at 180 points gets "V:[filterVideoView(180)]-0-[previewBar]" and
      // spans the full width.
      formats
          << QStringLiteral("H:|-0-[%1]-0-|").arg(picker.name)
          << QStringLiteral("V:[%1(%2)]-0-[%3]").arg(picker.name).arg(pickerHeights_[picker.view]).arg(picker.below);
    }
    for (const QString& format : formats) {
      const auto installed = install(format);
      pickerRestConstraints_.insert(pickerRestConstraints_.end(), installed.begin(), installed.end());
    }
  }
}

void SBVocalyneEditorView::setFilterView(std::shared_ptr<View> view) {
  if (filterView_) {
    filterView_->removeFromSuperview();
    // Heights are keyed by raw pointer, so the entry has to go before the member lets go of the
    // view, or the map would keep a dangling key.
    pickerHeights_.erase(filterView_.get());
  }
  filterView_ = std::move(view);
  if (filterView_) placePanel(*filterView_);
}

// Follows the same order as setFilterView: detach the old view, forget its height, store the new
// one, then place it. Null just removes the old picker.
void SBVocalyneEditorView::setStyleView(std::shared_ptr<View> view) {
  if (styleView_) {
    styleView_->removeFromSuperview();
    pickerHeights_.erase(styleView_.get());
  }
  styleView_ = std::move(view);
  if (styleView_) placePanel(*styleView_);
}

void SBVocalyneEditorView::setTrimMenuView(std::shared_ptr<SBEditorTrimMenuView> view) {
  if (trimMenuView_) {
    trimMenuView_->removeFromSuperview();
    pickerHeights_.erase(trimMenuView_.get());
  }
  trimMenuView_ = std::move(view);
  if (trimMenuView_) placePanel(*trimMenuView_);
}

void SBVocalyneEditorView::setBackgroundAudioButton(std::shared_ptr<View> view) {
  if (backgroundAudioButton_) backgroundAudioButton_->removeFromSuperview();
  backgroundAudioButton_ = std::move(view);
  if (!backgroundAudioButton_) return;
  backgroundAudioButton_->setHidden(true);
  // Index 1 puts the button directly above the grid and beneath the toolbar and preview bar.
  insertSubview(backgroundAudioButton_, 1);
}

// Null removes the current card. A new one is added hidden and on top, and layoutSubviews sizes it
// and centres it on the grid.
void SBVocalyneEditorView::setPermissionView(std::shared_ptr<SBAppPermissionView> view) {
  if (permissionView_) permissionView_->removeFromSuperview();
  permissionView_ = std::move(view);
  if (!permissionView_) return;
  permissionView_->setHidden(true);
  addSubview(permissionView_);
}

void SBVocalyneEditorView::setProgressView(std::shared_ptr<View> view) {
  if (progressView_) progressView_->removeFromSuperview();
  progressView_ = std::move(view);
  if (!progressView_) return;
  progressView_->setHidden(true);
  addSubview(progressView_);
}

void SBVocalyneEditorView::setAudioShareView(std::shared_ptr<View> view, std::shared_ptr<View> progress) {
  if (audioShareView_) audioShareView_->removeFromSuperview();
  audioShareView_ = std::move(view);
  // The progress view is kept for showing and hiding but not added here, since it belongs inside
  // the overlay's own hierarchy.
  shareProgressAudioView_ = std::move(progress);
  if (shareProgressAudioView_) shareProgressAudioView_->setHidden(true);
  if (!audioShareView_) return;
  audioShareView_->setHidden(true);
  addSubview(audioShareView_);
}

// ---------------------------------------------------------------------------------
// Constraints.

std::vector<std::shared_ptr<LayoutConstraint>> SBVocalyneEditorView::install(const QString& format) {
  // Formats may name the grid, toolbar or preview bar, so their base constraints must exist first.
  ensureBaseLayout();
  // Insets are read at the moment of installing, so constraints already made from these metrics
  // don't follow a later change. With a bottom inset of 34 the bottom metric is 34 + 44 = 78.
  const QMarginsF safeArea = window() ? window()->safeAreaInsets() : QMarginsF();
  const QVariantMap metrics{{rightMetric, safeArea.right()}, {bottomMetric, safeArea.bottom() + toolbarHeight}};
  std::map<QString, View*> views{{hostName, this},
                                 {gridName, mainScrollView_.get()},
                                 {toolbarName, editorToolbar_.get()},
                                 {previewBarName, previewBar_.get()}};
  // Names are bound to whatever the members hold now, so a panel must be stored in its member
  // before a format mentions it. Empty slots are left out of the bindings.
  const std::pair<QString, View*> panels[] = {{volumeName, volumeSoundMenu_.get()},
                                              {watermarkName, childWatermarkView_.get()},
                                              {filterName, filterView_.get()},
                                              {styleName, styleView_.get()},
                                              {trimName, trimMenuView_.get()}};
  for (const auto& [name, view] : panels) {
    if (view) views[name] = view;
  }
  // The constraints are already active when returned; callers keep the list so they can remove
  // exactly these later.
  auto constraints = LayoutConstraint::constraintsWithVisualFormat(format, metrics, views);
  addConstraints(constraints);
  return constraints;
}

void SBVocalyneEditorView::uninstall(std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  removeConstraints(constraints);
  constraints.clear();
}

void SBVocalyneEditorView::giveUpEdge(Edge edge) {
  // Dereferences the base constraints, so ensureBaseLayout must have run. The member keeps the
  // removed constraint alive for restoreEdge.
  removeConstraint(edge == Edge::Bottom ? *scrollViewBottomConstraint_ : *scrollViewTrailConstraint_);
}

void SBVocalyneEditorView::restoreEdge(Edge edge) {
  const auto& constraint = edge == Edge::Bottom ? scrollViewBottomConstraint_ : scrollViewTrailConstraint_;
  // The active check lets callers restore an edge that was never given up without adding the
  // constraint twice.
  if (!constraint->isActive()) addConstraint(constraint);
}

// A vertical format takes the grid's bottom edge, a horizontal one its right edge.
void SBVocalyneEditorView::attach(const QString& format, bool panel) {
  // The old edge goes first, so the grid isn't pinned by two required constraints at once.
  // Anything without the "H:" prefix counts as vertical here, so a horizontal format must spell it
  // out even though the format language lets it be omitted.
  giveUpEdge(format.startsWith(QLatin1String("H:")) ? Edge::Right : Edge::Bottom);
  for (const auto& constraint : install(format)) {
    // A panel's constraints go in both lists, so removing those in animationConstraints_ also
    // deactivates the ones recorded for the menu.
    animationConstraints_.push_back(constraint);
    if (panel) menuDisplayConstraints_.push_back(constraint);
  }
}

// Puts a sound or watermark panel outside the visible area: below the bottom edge,
// or beyond the right edge on a phone in landscape, where it spans top to toolbar.
void SBVocalyneEditorView::parkPanel(View& panel, const QString& name, double height, bool withSides) {
  // In landscape the height argument is unused, because the panel stretches from the top to the
  // toolbar.
  if (isPhoneLandscape()) {
    // Pass false when the panel's side constraints are already installed, as a second set would
    // duplicate them. They are listed apart from the parking constraint so that the panel can be
    // moved while its sides stay held.
    if (withSides) {
      for (const QString& format :
           {QStringLiteral("[%1(320)]"), QStringLiteral("V:|-0-[%1]-0-[changeEditorToolBar]")}) {
        auto kept = install(format.arg(name));
        panelConstraints_.insert(panelConstraints_.end(), kept.begin(), kept.end());
      }
    }
    // The panel's left edge meets this view's right edge, so it lies entirely outside.
    auto leading = LayoutConstraint::make(panel, Attribute::Leading, Relation::Equal, this, Attribute::Trailing, 1, 0);
    addConstraint(leading);
    parkingConstraints_.push_back(leading);
  } else {
    if (withSides) {
      auto kept = install(QStringLiteral("H:|-0-[%1]-0-|").arg(name));
      panelConstraints_.insert(panelConstraints_.end(), kept.begin(), kept.end());
    }
    // The panel's top meets this view's bottom: in a view 800 points high, a 204-point panel lies
    // from 800 to 1004.
    auto below = install(QStringLiteral("V:[self]-0-[%1(%2)]").arg(name).arg(height));
    parkingConstraints_.insert(parkingConstraints_.end(), below.begin(), below.end());
  }
  // Laying out at once makes the parked position the real one, so an animation that follows starts
  // or ends there.
  layoutNow();
}

void SBVocalyneEditorView::dropPanel(std::shared_ptr<View>& panel) {
  // The panel must not be null. Its constraints go before the view does, and the reset empties the
  // caller's member. The grid's edge isn't touched here, so restoring it is a separate step.
  uninstall(parkingConstraints_);
  uninstall(panelConstraints_);
  uninstall(animationConstraints_);
  // Clearing is enough for what attach recorded here, as those constraints were just removed
  // through animationConstraints_.
  menuDisplayConstraints_.clear();
  panel->removeFromSuperview();
  panel.reset();
}

void SBVocalyneEditorView::layoutNow() {
  // Marking the view first makes layoutIfNeeded run a pass even when nothing else has asked for
  // one.
  setNeedsLayout();
  layoutIfNeeded();
}

// ---------------------------------------------------------------------------------
// Accessibility.

void SBVocalyneEditorView::announce(const QString& notification, const void* focus) const {
  NotificationCenter::defaultCenter().post(notification, focus);
}

// Replaces the whole list, in the order given. Null entries are skipped, so callers can name
// panels that may not be plugged in.
void SBVocalyneEditorView::setAccessibleViews(std::initializer_list<View*> views) {
  std::vector<std::shared_ptr<Accessible>> elements;
  for (View* view : views) {
    if (view) elements.push_back(view->shared_from_this());
  }
  setAccessibilityElements(std::move(elements));
}

void SBVocalyneEditorView::setBackgroundAudioAlpha(double alpha) {
  if (backgroundAudioButton_) backgroundAudioButton_->setAlpha(alpha);
}

// ---------------------------------------------------------------------------------
// Layout.

void SBVocalyneEditorView::layoutSubviews() {
  // This and the next two checks each change the state they test before starting a new pass. The
  // nested pass therefore gets past that check, and the outer one returns without repeating the
  // work.
  if (!scrollViewBottomConstraint_) {
    ensureBaseLayout();
    return layoutNow();
  }
  if (pickersRestInLandscape_ && *pickersRestInLandscape_ != isPhoneLandscape()) {
    // The device turned: the pickers rest where this device class has them.
    restPickers();
    return layoutNow();
  }
  const QMarginsF safeArea = window() ? window()->safeAreaInsets() : QMarginsF();
  // With a bottom inset of 34 the constant becomes -34, lifting the toolbar by that much. The next
  // pass finds the two equal and carries on.
  if (toolbarBottomConstraint_->constant() != -safeArea.bottom()) {
    // The toolbar sits on the safe area's bottom edge: solve again with it there.
    toolbarBottomConstraint_->setConstant(-safeArea.bottom());
    return layoutNow();
  }
  View::layoutSubviews();
  // The grid's area changes as panels take or return an edge, so the zoom is fitted again on every
  // completed pass.
  if (mainScrollView_->currentZoomView()) mainScrollView_->setupBestLookingZoomScaleForZoomView();
  const QRectF area = bounds();
  // Read after the base class has laid out, because the overlays and corner buttons below are
  // placed from this frame.
  const QRectF grid = mainScrollView_->frame();
  loadingView_->setCenter(area.center());
  projectInfoView_->setFrame(area);
  // The permission card is as tall as its rows need.
  if (permissionView_) permissionView_->setBounds({QPointF(), permissionView_->intrinsicContentSize()});
  // These overlays centre on the visible grid rather than the whole view, so they shift with it
  // when a panel takes an edge. The loading ring stays at the view's centre.
  for (View* overlay : {static_cast<View*>(permissionView_.get()), progressView_.get(), audioShareView_.get()}) {
    if (overlay) overlay->setCenter(grid.center());
  }
  // The 52 is the button's 44 points plus an 8-point margin: with the grid ending at 700, it runs
  // from 648 to 692.
  trimPlayButton_->setFrame({grid.left() + 8, grid.bottom() - 52, 44, 44});
  // With the grid's right edge at 375, the button starts at 375 - 32 - 8 = 335 and ends at 367, 8
  // points short of the edge.
  mediaMuteButton_->setFrame({grid.right() - roundButtonSide - 8, grid.top() + 8, roundButtonSide, roundButtonSide});
  backgroundAudioEditButton_->setFrame({grid.left() + 8, grid.top() + 8, roundButtonSide, roundButtonSide});
  if (handHint_) handHint_->setCenter(handHintCentre());
  // An open colour picker is placed again on every pass, so it follows rotations and size changes.
  if (colorPickerView_ && !colorPickerLeaving_) colorPickerView_->setFrame(colorPickerRestingFrame());
}

// The host view's part in a rotation: the shown panel's layout is taken down before
// the window changes size and built again for the new size once it has it.
#include "studio/editor/SBVocalyneEditorView.h"

#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "studio/editor/SBEditorTrimMenuView.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneVideoFiltersView.h"

#include <algorithm>

using namespace platform::ui;

namespace {
// Strictly wider than high, so a square counts as portrait: 844 by 390 is landscape, 400 by 400 is
// not.
bool editorRotationIsLandscape(const QSizeF& size) { return size.width() > size.height(); }
}  // namespace

// The panel takes the bar's index and pushes the bar up by one, so the bar stays in front: with
// the bar at 3, the panel lands at 3 and the bar moves to 4. Were the bar not among the subviews,
// the index would equal their count and the panel would go last.
void SBVocalyneEditorView::insertBelowPreviewBar(const std::shared_ptr<View>& panel) {
  const auto& siblings = subviews();
  const auto barAt = std::find(siblings.begin(), siblings.end(), previewBar_);
  insertSubview(panel, size_t(barAt - siblings.begin()));
}

// Each constraint goes into both lists, and the transition pass of the sound and watermark panels
// uninstalls both.
void SBVocalyneEditorView::keepPanelInPlace(const QString& format) {
  for (const auto& constraint : install(format)) {
    menuDisplayConstraints_.push_back(constraint);
    panelConstraints_.push_back(constraint);
  }
}

// With transition true the panel is taken out, with false it is put back and laid out for size.
// volumeSoundMenu_ holds the panel between the two calls, so leaving the superview does not
// destroy it.
void SBVocalyneEditorView::updateVolumeConstraintsForSize(const QSizeF& size, bool transition) {
  if (isTablet() || !volumeSoundMenu_) return;
  if (transition) {
    uninstall(menuDisplayConstraints_);
    uninstall(panelConstraints_);
    animationConstraints_.clear();
    // Beside the grid the panel had taken both of its edges, below it the bottom one.
    restoreEdge(Edge::Right);
    restoreEdge(Edge::Bottom);
    volumeSoundMenu_->removeFromSuperview();
    previewBar_->setAlpha(0);
    return layoutNow();
  }
  insertBelowPreviewBar(volumeSoundMenu_);
  previewBar_->setAlpha(1);
  const bool landscape = editorRotationIsLandscape(size);
  if (landscape) {
    keepPanelInPlace(QStringLiteral("[volumeView(320)]"));
    keepPanelInPlace(QStringLiteral("V:|-0-[volumeView]-0-[changeEditorToolBar]"));
  } else {
    keepPanelInPlace(QStringLiteral("H:|-0-[volumeView]-0-|"));
  }
  attachVolumeView(landscape);
  layoutNow();
}

void SBVocalyneEditorView::updateWatermarkConstraintsForSize(const QSizeF& size, bool transition) {
  if (isTablet() || !childWatermarkView_) return;
  const bool landscape = editorRotationIsLandscape(size);
  if (transition) {
    uninstall(menuDisplayConstraints_);
    uninstall(panelConstraints_);
    animationConstraints_.clear();
    // The size is the one being turned to, so the edge to give back belongs to the orientation
    // being left: for 844 by 390 the panel stood below the grid, and Bottom is restored.
    restoreEdge(landscape ? Edge::Bottom : Edge::Right);
    childWatermarkView_->removeFromSuperview();
    return layoutNow();
  }
  addSubview(childWatermarkView_);
  if (landscape) {
    attach(QStringLiteral("H:[mainCenterScrollView]-0-[watermarkView(320)]-rightSizeConstraint-|"), true);
    keepPanelInPlace(QStringLiteral("V:|-0-[watermarkView]-0-[changeEditorToolBar]"));
  } else {
    keepPanelInPlace(QStringLiteral("H:|-0-[watermarkView]-0-|"));
    attach(QStringLiteral("V:[mainCenterScrollView]-0-[watermarkView(232)]-0-|"), true);
  }
  layoutNow();
}

// A visible filter picker is handled first and ends the call; the trim menu gets its turn when the
// picker is missing or hidden.
void SBVocalyneEditorView::updatePreviewMenuConstraintsForSize(const QSizeF& size, bool transition) {
  if (isTablet()) return;
  const bool landscape = editorRotationIsLandscape(size);
  if (filterView_ && !filterView_->isHidden()) {
    placePickerForRotation(QStringLiteral("filterVideoView"), landscape, transition);
    auto* filters = dynamic_cast<SBVocalyneVideoFiltersView*>(filterView_.get());
    if (filters && !transition) filters->updateFilterScroll();
    return layoutNow();
  }
  if (!trimMenuView_ || trimMenuView_->isHidden()) return;
  if (transition) {
    trimMenuView_->seekTimeLabel().setAlpha(0);
    trimMenuView_->endTimeLabel().setAlpha(0);
    // No edge is restored here, unlike for the pickers: the trim menu hangs below the grid in both
    // orientations, so the second pass attaches it in the same place.
    uninstall(animationConstraints_);
  } else {
    // Without a window the height counts as not compact and both time labels are shown.
    const bool compactHeight = window() && window()->traitCollection().verticalSizeClass == SizeClass::Compact;
    trimMenuView_->seekTimeLabel().setAlpha(compactHeight ? 0 : 1);
    trimMenuView_->endTimeLabel().setAlpha(compactHeight ? 0 : 1);
    attach(QStringLiteral("V:[mainCenterScrollView]-0-[trimVideoView]"), false);
  }
  layoutNow();
}

void SBVocalyneEditorView::updateStyleMenuConstraintsForSize(const QSizeF& size, bool transition) {
  if (isTablet() || !styleView_ || styleView_->isHidden()) return;
  placePickerForRotation(QStringLiteral("styleVideoView"), editorRotationIsLandscape(size), transition);
  layoutNow();
}

// Pickers stay in the view tree through the rotation; just their constraints are swapped. The name
// fills %1, so styleVideoView in portrait gives V:[mainCenterScrollView]-0-[styleVideoView].
void SBVocalyneEditorView::placePickerForRotation(const QString& name, bool landscape, bool transition) {
  if (transition) {
    uninstall(animationConstraints_);
    restoreEdge(landscape ? Edge::Bottom : Edge::Right);
    return;
  }
  attach(landscape ? QStringLiteral("H:[mainCenterScrollView]-0-[%1]-rightSizeConstraint-|").arg(name)
                   : QStringLiteral("V:[mainCenterScrollView]-0-[%1]").arg(name),
         false);
}

// The host view's animated changes: panels sliding or fading in beside the grid,
// overlays, tips and the hand hint.
#include "studio/editor/SBVocalyneEditorView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PopTipView.h"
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

#include <algorithm>

using namespace platform::ui;

namespace {
// Overlays and the loading ring grow from this scale to full size and shrink back to it: one 200
// points wide starts at 180.
constexpr double overlayStartScale = 0.9;
constexpr double gridDimmedAlpha = 0.5;
// Where the hand hint points: the share button, this far from the right edge and the top.
constexpr double handHintInsetX = 26;
constexpr double handHintYWide = 65;
constexpr double handHintYTall = 85;

QTransform shrunk() { return QTransform::fromScale(overlayStartScale, overlayStartScale); }

// Callers may pass no completion, and calling an empty std::function throws, so the completions
// handed in by callers go through this check.
void finish(const SBVocalyneEditorView::Completion& completion, bool finished) {
  if (completion) completion(finished);
}
}  // namespace

// ---------------------------------------------------------------------------------
// Preview bar, trim menu and filter picker.

void SBVocalyneEditorView::showPreviewBar(bool show, int addMode, Completion completion) {
  // The mode is not passed on: hidePreviewBar works out from the views' hidden flags what has to
  // leave.
  if (!show) return hidePreviewBar(std::move(completion));
  const bool trim = addMode == RecordTrim || addMode == GuideVideoTrim;
  // Each pointer stays null unless the mode asks for that view and it exists, so the steps below
  // test the pointer and skip what is not there.
  View* filter = addMode == Filters ? filterView_.get() : nullptr;
  SBEditorTrimMenuView* trimMenu = trim ? trimMenuView_.get() : nullptr;
  // Views are unhidden at alpha 0 before the animation starts, because a hidden view would not be
  // seen fading in.
  previewBar_->setHidden(false);
  previewBar_->setAlpha(0);
  previewBar_->timeSlider().setValue(0);
  if (filter) {
    filter->setHidden(false);
    filter->setAlpha(0);
  }
  if (trim) {
    // When trimming, the play button stands in for the bar. The animation still raises the bar's
    // alpha to 1, but the hidden flag keeps it out of sight.
    previewBar_->setHidden(true);
    trimPlayButton_->setHidden(false);
    trimPlayButton_->setAlpha(0);
  }
  if (trimMenu) {
    trimMenu->setHidden(false);
    trimMenu->setAlpha(0);
    // One of the two time controls is shown at a time: the clip one for GuideVideoTrim, the other
    // for RecordTrim.
    trimMenu->trimClipTimeControlView().setHidden(addMode != GuideVideoTrim);
    trimMenu->timeControlView().setHidden(addMode == GuideVideoTrim);
  }
  const bool alone = addMode == PreviewAlone;
  animateWhileShown(
      panelDuration,
      [this, filter, trimMenu, trim, alone] {
        previewBar_->setAlpha(1);
        // The empty check keeps a repeated show from giving up the bottom edge and installing the
        // same constraint a second time.
        if (alone && previewAloneConstraints_.empty()) {
          giveUpEdge(Edge::Bottom);
          previewAloneConstraints_ = install(QStringLiteral("V:[mainCenterScrollView]-0-[previewBar]"));
        }
        if (trim) trimPlayButton_->setAlpha(1);
        setBackgroundAudioAlpha(0);
        if (trimMenu) {
          trimMenu->setAlpha(1);
          // On a phone in landscape the time labels stay invisible, the same outcome as the
          // compact height test during a rotation. A tablet's labels are left as they are.
          if (!isTablet()) {
            const double labelAlpha = isPhoneLandscape() ? 0 : 1;
            trimMenu->seekTimeLabel().setAlpha(labelAlpha);
            trimMenu->endTimeLabel().setAlpha(labelAlpha);
          }
          attach(QStringLiteral("V:[mainCenterScrollView]-0-[trimVideoView]"), false);
        }
        if (filter) {
          filter->setAlpha(1);
          attach(isPhoneLandscape()
                     ? QStringLiteral("H:[mainCenterScrollView]-0-[filterVideoView]-rightSizeConstraint-|")
                     : QStringLiteral("V:[mainCenterScrollView]-0-[filterVideoView]"),
                 false);
        }
        layoutNow();
      },
      [this, completion = std::move(completion), addMode, filter](bool) {
        // The caller is told true whatever the animation reported, and before the accessible views
        // are set, so the list set here replaces one that the completion may have set.
        finish(completion, true);
        if (addMode == Filters) setAccessibleViews({filter, previewBar_.get()});
        if (addMode == PreviewAlone) setAccessibleViews({previewBar_.get()});
        announce(accessibilityScreenChangedNotification);
      });
}

// What is leaving is decided before the animation begins, in this order: a visible filter picker,
// then the trim views, then a bar shown alone. The same captured answers steer the completion, so
// both halves treat the same views even if the flags change in between.
void SBVocalyneEditorView::hidePreviewBar(Completion completion) {
  const std::shared_ptr<View> filter = filterView_ && !filterView_->isHidden() ? filterView_ : nullptr;
  // Held by the animation: a trim menu replaced while the bar slides out is still hidden safely.
  const std::shared_ptr<SBEditorTrimMenuView> trimMenu =
      !filter && trimMenuView_ && !trimMenuView_->isHidden() ? trimMenuView_ : nullptr;
  // The play button is tested and not the menu, because showPreviewBar brings the button up for
  // trimming even when no trim menu exists.
  const bool trimShown = !filter && !trimPlayButton_->isHidden();
  animateWhileShown(
      panelDuration,
      [this, filter, trimMenu, trimShown] {
        previewBar_->setAlpha(0);
        setBackgroundAudioAlpha(1);
        if (filter) {
          filter->setAlpha(0);
        } else if (trimShown) {
          if (trimMenu) trimMenu->setAlpha(0);
          trimPlayButton_->setAlpha(0);
        } else if (!previewAloneConstraints_.empty()) {
          // The bar alone has its own constraint list and took the bottom edge itself, so it
          // undoes just these and must not go on to the shared animationConstraints_ below.
          uninstall(previewAloneConstraints_);
          restoreEdge(Edge::Bottom);
          layoutNow();
          return;
        } else {
          // Nothing but the bar was showing, so the grid's edges and the attached constraints are
          // left untouched.
          return;
        }
        uninstall(animationConstraints_);
        // The filter picker is the one panel here that can stand beside the grid; the trim menu is
        // always below it and gives back Bottom even in landscape.
        restoreEdge(filter && isPhoneLandscape() ? Edge::Right : Edge::Bottom);
        layoutNow();
      },
      [this, completion = std::move(completion), filter, trimMenu, trimShown](bool) {
        previewBar_->setHidden(true);
        setAccessibilityElements({});
        if (filter) {
          filter->setHidden(true);
          menuDisplayConstraints_.clear();
          announce(accessibilityScreenChangedNotification, filterBarButton_.get());
        } else if (trimShown) {
          if (trimMenu) {
            trimMenu->trimClipTimeControlView().setHidden(true);
            trimMenu->setHidden(true);
          }
          trimPlayButton_->setHidden(true);
          menuDisplayConstraints_.clear();
          announce(accessibilityScreenChangedNotification);
        } else {
          announce(accessibilityScreenChangedNotification);
        }
        finish(completion, true);
      });
}

// ---------------------------------------------------------------------------------
// Style picker.

void SBVocalyneEditorView::showStyleView(bool show, Completion completion) {
  // A missing style view does not end the call: the animation still runs, the background audio
  // alpha still changes and the completion is still called.
  View* style = styleView_.get();
  if (show) {
    if (style) {
      style->setHidden(false);
      style->setAlpha(0);
    }
    animateWhileShown(
        panelDuration,
        [this, style] {
          setBackgroundAudioAlpha(0);
          if (!style) return;
          style->setAlpha(1);
          attach(isPhoneLandscape()
                     ? QStringLiteral("H:[mainCenterScrollView]-0-[styleVideoView]-rightSizeConstraint-|")
                     : QStringLiteral("V:[mainCenterScrollView]-0-[styleVideoView]"),
                 false);
          layoutNow();
        },
        [this, style, completion = std::move(completion)](bool) {
          setAccessibleViews({style});
          announce(accessibilityScreenChangedNotification);
          finish(completion, true);
        });
    return;
  }
  animateWhileShown(
      panelDuration,
      [this, style] {
        setBackgroundAudioAlpha(1);
        if (style) style->setAlpha(0);
        uninstall(animationConstraints_);
        // The edge follows the orientation at the time of hiding, not of showing. That works
        // because updateStyleMenuConstraintsForSize moves the picker to the other edge when a
        // phone rotates.
        restoreEdge(isPhoneLandscape() ? Edge::Right : Edge::Bottom);
        layoutNow();
      },
      [this, style, completion = std::move(completion)](bool) {
        if (style) style->setHidden(true);
        menuDisplayConstraints_.clear();
        setAccessibilityElements({});
        announce(accessibilityScreenChangedNotification, styleBarButton_.get());
        finish(completion, true);
      });
}

// ---------------------------------------------------------------------------------
// Colour picker: 220 points high beside the style picker, across the whole width on a
// phone in portrait, 300 points wide at the right edge otherwise; it enters from the
// right on a tablet and from the bottom on a phone.

QRectF SBVocalyneEditorView::colorPickerRestingFrame() const {
  const QRectF area = bounds();
  const double height = SBColorPickerView::panelHeight;
  if (isTablet()) {
    const double styleHeight = styleView_ ? styleView_->bounds().height() : 0;
    return {area.width() - 300, area.height() - height - styleHeight, 300, height};
  }
  if (area.height() >= area.width()) return {0, area.height() - height, area.width(), height};
  return {area.width() - 300, area.height() - height, 300, height};
}

// The shift equals the panel's own size in that direction, which puts it just outside the view. On
// a tablet 1024 wide the centre goes from 874 to 1174, so the left edge sits at 1024.
QPointF SBVocalyneEditorView::colorPickerHiddenCentre() const {
  const QRectF rest = colorPickerRestingFrame();
  if (isTablet()) return {rest.center().x() + 300, rest.center().y()};
  return {rest.center().x(), rest.center().y() + SBColorPickerView::panelHeight};
}

void SBVocalyneEditorView::showColorPickerView(bool show, Completion completion) {
  if (show) {
    // An earlier picker, even one still sliding out, is removed first so that two are never on
    // screen together.
    if (colorPickerView_) colorPickerView_->removeFromSuperview();
    const QRectF rest = colorPickerRestingFrame();
    colorPickerView_ = std::make_shared<SBColorPickerView>(rest);
    // The picker is built with its resting frame and then moved by its centre, so the slide
    // changes its position and not its size.
    colorPickerView_->setCenter(colorPickerHiddenCentre());
    colorPickerLeaving_ = false;
    addSubview(colorPickerView_);
    animateWhileShown(
        panelDuration, [this, rest] { colorPickerView_->setCenter(rest.center()); },
        [this, completion = std::move(completion)](bool finished) {
          finish(completion, finished);
          // The caller's completion has just run and may have dropped the picker, hence the check
          // before it is used.
          if (!colorPickerView_) return;
          setAccessibleViews({styleView_.get(), colorPickerView_.get()});
          announce(accessibilityLayoutChangedNotification, colorPickerView_.get());
        });
    return;
  }
  if (!colorPickerView_) return finish(completion, true);
  // Stays true until this picker has been removed or a new one is shown.
  colorPickerLeaving_ = true;
  // This copy keeps the departing picker alive and lets the animation go on moving the right one
  // if the member is replaced meanwhile.
  std::shared_ptr<SBColorPickerView> leaving = colorPickerView_;
  animateWhileShown(
      panelDuration, [this, leaving] { leaving->setCenter(colorPickerHiddenCentre()); },
      [this, leaving, completion = std::move(completion)](bool finished) {
        finish(completion, finished);
        leaving->removeFromSuperview();
        // If a new picker was shown during the slide, the member no longer points to the departing
        // one, and resetting it would lose the new picker.
        if (colorPickerView_ == leaving) {
          colorPickerView_.reset();
          colorPickerLeaving_ = false;
        }
        setAccessibleViews({styleView_.get()});
        announce(accessibilityLayoutChangedNotification);
      });
}

// ---------------------------------------------------------------------------------
// Sound and watermark panels.

void SBVocalyneEditorView::setChildVolumeView(std::shared_ptr<View> view, Completion completion) {
  // A view brings the panel in and null takes the present one out. Without a present one, null
  // completes at once with true.
  if (view) {
    volumeSoundMenu_ = std::move(view);
    // The panel is placed by constraints alone; constraints made from its own frame would compete
    // with them.
    volumeSoundMenu_->setTranslatesAutoresizingMaskIntoConstraints(false);
    insertBelowPreviewBar(volumeSoundMenu_);
    // Parking happens before the animation so that the panel is already at its starting place when
    // the slide begins. On the way out the same call sits inside the animation and becomes the
    // movement itself.
    parkPanel(*volumeSoundMenu_, QStringLiteral("volumeView"), soundPanelHeight, true);
    previewBar_->setHidden(false);
    previewBar_->setAlpha(0);
    previewBar_->timeSlider().setValue(0);
    animateWhileShown(
        panelDuration,
        [this] {
          previewBar_->setAlpha(1);
          setBackgroundAudioAlpha(0);
          // The parking constraints must go before the panel is attached, or two sets would hold
          // it in different places.
          uninstall(parkingConstraints_);
          attachVolumeView(isPhoneLandscape());
          layoutNow();
        },
        [this, completion = std::move(completion)](bool finished) {
          setAccessibleViews({volumeSoundMenu_.get(), mediaMuteButton_.get(), previewBar_.get()});
          announce(accessibilityScreenChangedNotification);
          finish(completion, finished);
        });
    return;
  }
  if (!volumeSoundMenu_) return finish(completion, true);
  animateWhileShown(
      panelDuration,
      [this] {
        previewBar_->setAlpha(0);
        setBackgroundAudioAlpha(1);
        // The panel is first let loose from the grid, then the grid gets its edges back, and only
        // then is the panel parked, so the old layout does not pull against the new one.
        uninstall(animationConstraints_);
        // Beside the grid the panel took both edges, one for itself and one for the bar.
        restoreEdge(Edge::Right);
        restoreEdge(Edge::Bottom);
        parkPanel(*volumeSoundMenu_, QStringLiteral("volumeView"), soundPanelHeight, false);
      },
      [this, completion = std::move(completion)](bool finished) {
        dropPanel(volumeSoundMenu_);
        setAccessibilityElements({});
        announce(accessibilityScreenChangedNotification, volumeBarButton_.get());
        finish(completion, finished);
        // The bar was faded out by the animation and is hidden afterwards; hiding it earlier would
        // cut the fade short.
        previewBar_->setHidden(true);
      });
}

// The preview bar goes between the grid and the sound panel: resting on the toolbar it
// would lie over the panel's last rows, which end on the toolbar too. Below the grid
// the panel ends the toolbar's height above the safe area's bottom (on a tablet, above
// the bottom); beside it, the panel runs from the top to the toolbar and the bar spans
// the grid's width under it.
void SBVocalyneEditorView::attachVolumeView(bool beside) {
  if (beside) {
    attach(QStringLiteral("H:[mainCenterScrollView]-0-[volumeView]-rightSizeConstraint-|"), true);
    // The bar ends where the panel starts, which keeps it from running underneath the panel.
    attach(QStringLiteral("H:[previewBar]-0-[volumeView]"), true);
    attach(QStringLiteral("V:[mainCenterScrollView]-0-[previewBar]"), true);
  } else if (isTablet()) {
    // In a view 1024 high the panel covers 776 to 980: 44 points stay free at the bottom and 204
    // go to the panel. The bar rests on 776 and the grid ends at the bar's top.
    attach(QStringLiteral("V:[mainCenterScrollView]-0-[previewBar]-0-[volumeView(204)]-44-|"), true);
  } else {
    attach(QStringLiteral("V:[mainCenterScrollView]-0-[previewBar]-0-[volumeView(204)]-bottomSizeConstraint-|"), true);
  }
}

void SBVocalyneEditorView::setChildWatermarkView(std::shared_ptr<View> view, Completion completion) {
  // The same height serves for parking on the way in and for the layout below the grid, so the
  // panel need not change height as it enters. Leaving uses parkedHeight, which has its own value
  // on a tablet.
  const double height = isTablet() ? watermarkPanelTabletHeight : watermarkPanelPhoneHeight;
  if (view) {
    childWatermarkView_ = std::move(view);
    childWatermarkView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(childWatermarkView_);
    parkPanel(*childWatermarkView_, QStringLiteral("watermarkView"), height, true);
    animateWhileShown(
        panelDuration,
        [this, height] {
          uninstall(parkingConstraints_);
          setBackgroundAudioAlpha(0);
          attach(isPhoneLandscape() ? QStringLiteral("H:[mainCenterScrollView]-0-[watermarkView]-rightSizeConstraint-|")
                                    : QStringLiteral("V:[mainCenterScrollView]-0-[watermarkView(%1)]-0-|").arg(height),
                 true);
          layoutNow();
        },
        [this, completion = std::move(completion)](bool finished) {
          setAccessibleViews({childWatermarkView_.get()});
          announce(accessibilityScreenChangedNotification);
          // The delegate hears of the change before the caller's completion runs, and on the
          // panel's arrival, not on its departure.
          if (transitionDelegate_) transitionDelegate_->sbVocalyneEditorViewDidCompleteModeTransition(*this);
          finish(completion, finished);
        });
    return;
  }
  if (!childWatermarkView_) return finish(completion, true);
  const double parkedHeight = isTablet() ? watermarkPanelTabletParkedHeight : watermarkPanelPhoneHeight;
  animateWhileShown(
      panelDuration,
      [this, parkedHeight] {
        uninstall(animationConstraints_);
        setBackgroundAudioAlpha(1);
        // One edge is enough here, where the sound panel needs two: no preview bar is laid out
        // together with the watermark panel.
        restoreEdge(isPhoneLandscape() ? Edge::Right : Edge::Bottom);
        parkPanel(*childWatermarkView_, QStringLiteral("watermarkView"), parkedHeight, false);
      },
      [this, completion = std::move(completion)](bool finished) {
        dropPanel(childWatermarkView_);
        setAccessibilityElements({});
        announce(accessibilityScreenChangedNotification, watermarkBarButton_.get());
        finish(completion, finished);
      });
}

// ---------------------------------------------------------------------------------
// Loading ring and overlays.

void SBVocalyneEditorView::showRing(bool show, bool spinning, Completion completion) {
  // The spinning and the progress variant share one loadingView_, so showing one while the other
  // is up restarts the fade on the same view.
  if (show) {
    loadingView_->setHidden(false);
    loadingView_->setAlpha(0);
    loadingView_->setTransform(shrunk());
    // Spinning starts before the fade in and stops after the fade out, so the ring is never seen
    // standing still in between.
    if (spinning) loadingView_->startAnimating();
    animateWhileShown(
        loadingDuration,
        [this] {
          loadingView_->setAlpha(1);
          loadingView_->setTransform({});
        },
        [this, spinning, completion = std::move(completion)](bool finished) {
          finish(completion, finished);
          if (!spinning) announce(accessibilityLayoutChangedNotification, loadingView_.get());
        });
    return;
  }
  animateWhileShown(
      loadingDuration,
      [this] {
        loadingView_->setAlpha(0);
        loadingView_->setTransform(shrunk());
      },
      [this, spinning, completion = std::move(completion)](bool finished) {
        loadingView_->setHidden(true);
        // Hiding must use the same spinning value as showing: a ring started with true and hidden
        // with false would not be stopped here.
        if (spinning) loadingView_->stopAnimating();
        finish(completion, finished);
      });
}

void SBVocalyneEditorView::showLoadingView(bool show, Completion completion) {
  showRing(show, true, std::move(completion));
}

void SBVocalyneEditorView::showLoadingViewForProgress(bool show, Completion completion) {
  showRing(show, false, std::move(completion));
}

// Acts only when the overlay is not yet in the asked state; otherwise completes at once.
void SBVocalyneEditorView::animateOverlay(View* overlay, bool show, Completion completion) {
  // Hidden and asked to show, or visible and asked to hide, goes on; the other two pairs have
  // nothing to change. A missing overlay also counts as done and reports true.
  if (!overlay || overlay->isHidden() != show) return finish(completion, true);
  if (show) {
    overlay->setHidden(false);
    overlay->setAlpha(0);
    overlay->setTransform(shrunk());
  }
  animateWhileShown(
      overlayDuration,
      [overlay, show] {
        overlay->setAlpha(show ? 1 : 0);
        overlay->setTransform(show ? QTransform() : shrunk());
      },
      [overlay, show, completion = std::move(completion)](bool finished) {
        // The hidden flag is set after the fade, as the overlay would otherwise vanish at once.
        if (!show) overlay->setHidden(true);
        finish(completion, finished);
      });
}

void SBVocalyneEditorView::showShareProgressView(bool show, Completion completion) {
  animateOverlay(progressView_.get(), show, std::move(completion));
}

void SBVocalyneEditorView::showShareAudioProgressView(bool show, Completion completion) {
  animateOverlay(shareProgressAudioView_.get(), show, std::move(completion));
}

void SBVocalyneEditorView::showGetAudioFileView(bool show, bool animated) {
  View* overlay = audioShareView_.get();
  if (!overlay || overlay->isHidden() != show) return;
  // Both ways of showing end in this state: the unanimated one calls it directly, the animated one
  // uses it as the animation's target.
  const auto shownState = [this, overlay] {
    overlay->setAlpha(1);
    overlay->setTransform({});
    mainScrollView_->setAlpha(gridDimmedAlpha);
  };
  // Touches reach the grid again only here, so during an animated hide it stays locked until the
  // overlay has gone.
  const auto hiddenState = [this, overlay] {
    overlay->setHidden(true);
    overlay->setAlpha(0);
    overlay->setTransform({});
    mainScrollView_->setAlpha(1);
    mainScrollView_->setUserInteractionEnabled(true);
  };
  if (show) {
    overlay->setHidden(false);
    // The grid is locked before the fade begins, so it cannot be used while the overlay is still
    // appearing.
    mainScrollView_->setUserInteractionEnabled(false);
    if (!animated) return shownState();
    overlay->setAlpha(0);
    overlay->setTransform(shrunk());
    animateWhileShown(overlayDuration, shownState);
    return;
  }
  if (!animated) return hiddenState();
  animateWhileShown(
      overlayDuration,
      [this, overlay] {
        overlay->setAlpha(0);
        overlay->setTransform(shrunk());
        mainScrollView_->setAlpha(1);
      },
      [hiddenState](bool) { hiddenState(); });
}

void SBVocalyneEditorView::showPermissionView(bool show, bool animated) {
  View* overlay = permissionView_.get();
  if (!overlay || overlay->isHidden() != show) return;
  if (show) {
    overlay->setHidden(false);
    // Sized and placed for the rows it shows now.
    setNeedsLayout();
    layoutIfNeeded();
    if (!animated) {
      overlay->setAlpha(1);
      return announce(accessibilityScreenChangedNotification, overlay);
    }
    overlay->setAlpha(0);
    // The shrinking comes after the layout above, so the overlay is measured and placed without
    // the reduced scale.
    overlay->setTransform(shrunk());
    animateWhileShown(
        overlayDuration,
        [overlay] {
          overlay->setAlpha(1);
          overlay->setTransform({});
        },
        [this, overlay](bool) { announce(accessibilityScreenChangedNotification, overlay); });
    return;
  }
  const auto hidden = [this, overlay] {
    overlay->setHidden(true);
    overlay->setAlpha(0);
    // An unanimated show sets just the alpha, so the scale left by an animated hide must be
    // cleared here; otherwise the overlay would come back at 0.9 of its size.
    overlay->setTransform({});
    announce(accessibilityScreenChangedNotification);
  };
  if (!animated) return hidden();
  animateWhileShown(
      overlayDuration,
      [overlay] {
        overlay->setAlpha(0);
        overlay->setTransform(shrunk());
      },
      [hidden](bool) { hidden(); });
}

// ---------------------------------------------------------------------------------
// Tips and the hand hint.

void SBVocalyneEditorView::showTipWithMessage(const QString& message, const QRectF& rect, TipDirection direction) {
  // One tip at a time: while one is up, a further request is ignored, even with another message or
  // place.
  if (popTip_) return;
  popTip_ = std::make_shared<PopTipView>();
  popTip_->setFont(sbAppBoldFontWithSize(14));
  popTip_->setTextColor(sbAppLightTextColor());
  popTip_->setTextAlignment(TextAlignment::Center);
  popTip_->setBubbleColor(sbAppBlueColor());
  popTip_->setBorderColor(sbAppBlueColor());
  popTip_->setBorderWidth(2);
  popTip_->setEdgeInsets({8, 8, 8, 8});
  popTip_->setAppearDuration(0.7);
  popTip_->setShouldDismissOnTap(true);
  // A tip that is dismissed without hideTip frees the member here, which lets the next tip be
  // shown.
  popTip_->setDismissHandler([this] { popTip_.reset(); });
  popTip_->show(message, direction == TipDirection::Above ? PopTipView::Direction::Up : PopTipView::Direction::Down,
                tipMaximumWidth, *this, rect);
}

void SBVocalyneEditorView::hideTip() {
  if (!popTip_) return;
  // The handler is cleared first so that it cannot reset popTip_ while hide() is still running on
  // that object.
  popTip_->setDismissHandler({});
  popTip_->hide();
  popTip_.reset();
}

QPointF SBVocalyneEditorView::handHintCentre() const {
  // A phone 844 by 390 gives the point 818, 65. A tablet 1024 by 768 is wide too but keeps the
  // lower position, 998, 85.
  const bool phoneWide = !isTablet() && bounds().width() > bounds().height();
  return {bounds().width() - handHintInsetX, phoneWide ? handHintYWide : handHintYTall};
}

void SBVocalyneEditorView::showCompleteAddVideo() {
  // The hand is added to the window and not to this view, so without a window there is nothing to
  // show it in.
  Window* host = window();
  if (!host) return;
  auto hand = std::make_shared<ImageView>(sbBundleImage(QStringLiteral("TutorialHandPick")));
  hand->setFrame({0, 0, handHintSide, handHintSide});
  handHint_ = hand;
  hand->setCenter(handHintCentre());
  host->addSubview(hand);
  animateWhileShown(
      handHintDuration, [hand] { hand->setAlpha(0); },
      [weakHost = weak_from_this(), hand](bool) {
        hand->setImage({});
        hand->removeFromSuperview();
        const auto editorView = std::static_pointer_cast<SBVocalyneEditorView>(weakHost.lock());
        // Another call may have put a newer hand in handHint_ during the fade; the member is
        // cleared only if it still holds this one.
        if (editorView && editorView->handHint_ == hand) editorView->handHint_.reset();
      });
}

void SBVocalyneEditorView::animateWhileShown(double duration, const std::function<void()>& animations,
                                             std::function<void(bool)> completion) {
  // The completion is skipped once this view has been destroyed, which is what allows the
  // completions above to capture a bare this. The check concerns the object's life, not whether it
  // is on screen. The view must be owned by a shared_ptr: otherwise the weak pointer is empty from
  // the start and no completion would run.
  View::animate(duration, animations, [weak = weak_from_this(), completion = std::move(completion)](bool finished) {
    if (completion && !weak.expired()) completion(finished);
  });
}

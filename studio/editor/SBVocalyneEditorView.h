#pragma once

#include "platform/ui/views/View.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {
class BarButtonItem;
class Button;
class LayoutConstraint;
class PopTipView;
class Toolbar;
}  // namespace platform::ui

class SBAppPermissionView;
class SBCenteredScrollView;
class SBColorPickerView;
class SBEditorTrimMenuView;
class SBVocalyneEditorPreviewBar;
class SBVocalyneEditorView;
class SBVocalyneProgressView;
class SBVocalyneProjectStitchInfoView;
class SBVocalyneVideoView;

// Told when the watermark panel has slid in.
class SBVocalyneEditorViewDelegate {
 public:
  virtual ~SBVocalyneEditorViewDelegate() = default;
  virtual void sbVocalyneEditorViewDidCompleteModeTransition(SBVocalyneEditorView&) {}
};

// The editor screen's root view: the grid scroll view over the toolbar, the panels
// that slide in beside the grid (sound and watermark panels, filter and style
// pickers, the trim menu, the preview bar), the loading ring, overlays, one tip at a
// time and the hand hint. It keeps no mode: the controller asks, the view lays out
// and animates. A panel takes the grid's bottom edge on a tablet and a phone in
// portrait and its right edge on a phone in landscape. Transitions last 0.3 s,
// overlays 0.2 s; every completion takes the animation's finished flag. Panels of
// other folders are plugged in with their setters; a panel not plugged in is skipped.
// Main thread only.
class SBVocalyneEditorView : public platform::ui::View {
 public:
  using Completion = std::function<void(bool finished)>;
  // What the preview bar is shown with.
  enum AddMode { PreviewAlone = 0, RecordTrim = 1, GuideVideoTrim = 2, Filters = 3 };

  static constexpr double panelDuration = 0.3;
  static constexpr double overlayDuration = 0.2;
  static constexpr double loadingDuration = 0.32;
  static constexpr double soundPanelHeight = 204;
  static constexpr double sidePanelWidth = 320;
  static constexpr double watermarkPanelPhoneHeight = 232;
  static constexpr double watermarkPanelTabletHeight = 270;
  // The tablet's watermark panel leaves at a height of its own.
  static constexpr double watermarkPanelTabletParkedHeight = 320;
  static constexpr double toolbarHeight = 44;
  static constexpr double tipMaximumWidth = 200;
  static constexpr double handHintSide = 94;
  static constexpr double handHintDuration = 3;

  SBVocalyneEditorView();
  ~SBVocalyneEditorView() override;

  platform::ui::Toolbar& editorToolbar() const { return *editorToolbar_; }
  SBCenteredScrollView& mainScrollView() const { return *mainScrollView_; }
  // The project's grid video view, the scroll view's zoomed view.
  SBVocalyneVideoView& videoView() const { return *videoView_; }
  platform::ui::BarButtonItem& playBarButton() const { return *playBarButton_; }
  platform::ui::BarButtonItem& volumeBarButton() const { return *volumeBarButton_; }
  platform::ui::BarButtonItem& watermarkBarButton() const { return *watermarkBarButton_; }
  platform::ui::BarButtonItem& filterBarButton() const { return *filterBarButton_; }
  platform::ui::BarButtonItem& styleBarButton() const { return *styleBarButton_; }
  SBVocalyneEditorPreviewBar& previewBar() const { return *previewBar_; }
  SBVocalyneProgressView& loadingView() const { return *loadingView_; }
  platform::ui::Button& trimPlayButton() const { return *trimPlayButton_; }
  platform::ui::Button& mediaMuteButton() const { return *mediaMuteButton_; }
  platform::ui::Button& backgroundAudioEditButton() const { return *backgroundAudioEditButton_; }
  SBVocalyneProjectStitchInfoView& projectInfoView() const { return *projectInfoView_; }
  const std::shared_ptr<platform::ui::LayoutConstraint>& scrollViewBottomConstraint() const {
    return scrollViewBottomConstraint_;
  }
  const std::shared_ptr<platform::ui::LayoutConstraint>& scrollViewTrailConstraint() const {
    return scrollViewTrailConstraint_;
  }

  // Panels and overlays of other folders; null until plugged in.
  platform::ui::View* filterView() const { return filterView_.get(); }
  void setFilterView(std::shared_ptr<platform::ui::View> view);
  platform::ui::View* styleView() const { return styleView_.get(); }
  void setStyleView(std::shared_ptr<platform::ui::View> view);
  SBEditorTrimMenuView* trimMenuView() const { return trimMenuView_.get(); }
  void setTrimMenuView(std::shared_ptr<SBEditorTrimMenuView> view);
  // The camera and microphone permission card.
  SBAppPermissionView* permissionView() const { return permissionView_.get(); }
  void setPermissionView(std::shared_ptr<SBAppPermissionView> view);
  platform::ui::View* backgroundAudioButton() const { return backgroundAudioButton_.get(); }
  void setBackgroundAudioButton(std::shared_ptr<platform::ui::View> view);
  // The render progress overlay.
  platform::ui::View* progressView() const { return progressView_.get(); }
  void setProgressView(std::shared_ptr<platform::ui::View> view);
  // The get-audio-file overlay and the progress view inside it.
  platform::ui::View* audioShareView() const { return audioShareView_.get(); }
  void setAudioShareView(std::shared_ptr<platform::ui::View> view, std::shared_ptr<platform::ui::View> progress);

  // The attached sound panel; null when none.
  platform::ui::View* volumeSoundMenu() const { return volumeSoundMenu_.get(); }
  void setChildVolumeView(std::shared_ptr<platform::ui::View> view, Completion completion = {});
  platform::ui::View* childWatermarkView() const { return childWatermarkView_.get(); }
  void setChildWatermarkView(std::shared_ptr<platform::ui::View> view, Completion completion = {});
  // Not owned; null for none.
  void setTransitionDelegate(SBVocalyneEditorViewDelegate* delegate) { transitionDelegate_ = delegate; }
  const std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>& animationConstraints() const {
    return animationConstraints_;
  }

  // A rotation on a phone: with `transition` YES, before the window changes size, the
  // shown panel's layout is taken down and the grid gets its edge back; with NO, once
  // the window has `size`, the layout is built again for it (landscape when wider than
  // tall). Each acts only while its panel is shown; on a tablet none does anything.
  void updateVolumeConstraintsForSize(const QSizeF& size, bool transition);
  void updateWatermarkConstraintsForSize(const QSizeF& size, bool transition);
  // The filter picker or the trim menu, whichever is shown.
  void updatePreviewMenuConstraintsForSize(const QSizeF& size, bool transition);
  void updateStyleMenuConstraintsForSize(const QSizeF& size, bool transition);

  void showPreviewBar(bool show, int addMode, Completion completion = {});
  void showStyleView(bool show, Completion completion = {});
  // The colour picker panel beside the style picker; null unless shown.
  SBColorPickerView* colorPickerView() const { return colorPickerView_.get(); }
  // Showing makes a new picker and slides it in; hiding slides it out and drops it.
  void showColorPickerView(bool show, Completion completion = {});
  // The spinning ring; showing a visible ring plays its entrance again.
  void showLoadingView(bool show, Completion completion = {});
  // The ring without the spin: callers set its progress.
  void showLoadingViewForProgress(bool show, Completion completion = {});
  void showShareProgressView(bool show, Completion completion = {});
  void showShareAudioProgressView(bool show, Completion completion = {});
  void showGetAudioFileView(bool show, bool animated);
  void showPermissionView(bool show, bool animated);

  // One tip at a time: a request while one shows is dropped. `rect` is in this view.
  enum class TipDirection { Above = 0, Below = 1 };
  void showTipWithMessage(const QString& message, const QRectF& rect, TipDirection direction);
  void hideTip();
  platform::ui::PopTipView* popTip() const { return popTip_.get(); }
  // The hand pointing at the share button, fading out over 3 s.
  void showCompleteAddVideo();
  platform::ui::View* handHintView() const { return handHint_.get(); }

  void layoutSubviews() override;

 protected:
  void didMoveToWindow() override;

 private:
  // View::animate whose completion runs only while this view lives: the editor may
  // close while a panel or an overlay is still moving.
  void animateWhileShown(double duration, const std::function<void()>& animations,
                         std::function<void(bool)> completion = {});
  enum class Edge { Bottom, Right };

  void ensureBaseLayout();
  bool isTablet() const;
  bool isPhoneLandscape() const;
  std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> install(const QString& format);
  void uninstall(std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>& constraints);
  void giveUpEdge(Edge edge);
  void restoreEdge(Edge edge);
  void attach(const QString& format, bool panel);
  // Attaches the sound panel below the grid, or beside it on a phone in landscape.
  void attachVolumeView(bool beside);
  void parkPanel(platform::ui::View& panel, const QString& name, double height, bool withSides);
  void dropPanel(std::shared_ptr<platform::ui::View>& panel);
  void placePanel(platform::ui::View& panel);
  void restPickers();
  void insertBelowPreviewBar(const std::shared_ptr<platform::ui::View>& panel);
  // Installs `format` as part of what keeps the attached sound or watermark panel in place.
  void keepPanelInPlace(const QString& format);
  // Turns the picker named `name` with the phone: under the grid in portrait, at the
  // right edge in landscape; during the turn it lets go of its old edge.
  void placePickerForRotation(const QString& name, bool landscape, bool transition);
  void layoutNow();
  void announce(const QString& notification, const void* focus = nullptr) const;
  void setAccessibleViews(std::initializer_list<platform::ui::View*> views);
  void setBackgroundAudioAlpha(double alpha);
  void animateOverlay(platform::ui::View* overlay, bool show, Completion completion);
  void showRing(bool show, bool spinning, Completion completion);
  void hidePreviewBar(Completion completion);
  QPointF handHintCentre() const;
  QRectF colorPickerRestingFrame() const;
  QPointF colorPickerHiddenCentre() const;

  std::shared_ptr<platform::ui::Toolbar> editorToolbar_;
  std::shared_ptr<SBCenteredScrollView> mainScrollView_;
  std::shared_ptr<SBVocalyneVideoView> videoView_;
  std::shared_ptr<platform::ui::BarButtonItem> playBarButton_;
  std::shared_ptr<platform::ui::BarButtonItem> volumeBarButton_;
  std::shared_ptr<platform::ui::BarButtonItem> watermarkBarButton_;
  std::shared_ptr<platform::ui::BarButtonItem> filterBarButton_;
  std::shared_ptr<platform::ui::BarButtonItem> styleBarButton_;
  std::shared_ptr<SBVocalyneEditorPreviewBar> previewBar_;
  std::shared_ptr<SBVocalyneProgressView> loadingView_;
  std::shared_ptr<platform::ui::Button> trimPlayButton_;
  std::shared_ptr<platform::ui::Button> mediaMuteButton_;
  std::shared_ptr<platform::ui::Button> backgroundAudioEditButton_;
  std::shared_ptr<SBAppPermissionView> permissionView_;
  std::shared_ptr<SBVocalyneProjectStitchInfoView> projectInfoView_;
  std::shared_ptr<platform::ui::View> filterView_;
  std::shared_ptr<platform::ui::View> styleView_;
  std::shared_ptr<SBEditorTrimMenuView> trimMenuView_;
  std::shared_ptr<platform::ui::View> backgroundAudioButton_;
  std::shared_ptr<platform::ui::View> progressView_;
  std::shared_ptr<platform::ui::View> audioShareView_;
  std::shared_ptr<platform::ui::View> shareProgressAudioView_;
  std::shared_ptr<platform::ui::View> volumeSoundMenu_;
  std::shared_ptr<platform::ui::View> childWatermarkView_;
  std::shared_ptr<platform::ui::PopTipView> popTip_;
  std::shared_ptr<platform::ui::View> handHint_;
  std::shared_ptr<SBColorPickerView> colorPickerView_;
  // While the picker slides out, layout leaves it where the animation put it.
  bool colorPickerLeaving_ = false;
  std::shared_ptr<platform::ui::LayoutConstraint> scrollViewBottomConstraint_;
  std::shared_ptr<platform::ui::LayoutConstraint> scrollViewTrailConstraint_;
  std::shared_ptr<platform::ui::LayoutConstraint> toolbarBottomConstraint_;
  std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> parkingConstraints_;
  // Where the filter and style pickers and the trim menu rest while hidden: under the
  // grid across the width, or the pickers at the right edge on a phone in landscape.
  std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> pickerRestConstraints_;
  std::optional<bool> pickersRestInLandscape_;
  std::map<const platform::ui::View*, double> pickerHeights_;
  // What keeps a sound or watermark panel in place from attach to the end of its detach.
  std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> panelConstraints_;
  std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> animationConstraints_;
  std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> menuDisplayConstraints_;
  // The grid ending on the preview bar while the bar shows alone, so the bar never
  // covers the grid's bottom (a wide window leaves no room below the grid).
  std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> previewAloneConstraints_;
  SBVocalyneEditorViewDelegate* transitionDelegate_ = nullptr;
};

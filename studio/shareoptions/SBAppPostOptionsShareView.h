#pragma once

#include "platform/ui/views/View.h"

#include <functional>
#include <memory>

namespace platform::ui {
class CollectionView;
class Label;
}  // namespace platform::ui

class SBAppPostShareAudioFileView;
class SBShareOptionProgressPanel;

// The share grid's view: the destination collection, the render progress overlay,
// the check mark that says what became of the video and, once something was shared, the share-again layout
// (the audio offer above the label "Or Share Video Again:" and the destinations).
// Main thread only.
class SBAppPostOptionsShareView : public platform::ui::View {
 public:
  using Completion = std::function<void(bool finished)>;
  // The collection's distance from the top in the share-again layout.
  static constexpr double shareAgainCollectionTop = 192;

  explicit SBAppPostOptionsShareView(const QRectF& frame = {});

  platform::ui::CollectionView& shareCollectionView() const { return *shareCollectionView_; }
  SBShareOptionProgressPanel& shareProgressView() const { return *shareProgressView_; }
  SBAppPostShareAudioFileView& audioShareView() const { return *audioShareView_; }
  platform::ui::View& shareCheckmarkView() const { return *shareCheckmarkView_; }
  platform::ui::Label& shareLabel() const { return *shareLabel_; }
  platform::ui::Label& shareVideoLabel() const { return *shareVideoLabel_; }
  double collectionViewTop() const { return collectionViewTop_; }
  void setCollectionViewTop(double top);

  // Fades the overlay in (from 0.9 of its size) or out over 0.2 s; `completion` runs
  // at once with true when it already is as asked.
  void showShareProgressView(bool show, Completion completion);
  void showShareAudioProgressView(bool show, Completion completion);
  // A check mark over `outcome` ("Saved", "Copied", "Shared" once a service has the
  // video) for about three seconds, during which the application takes no touches.
  void showShareCheckMarkView(const QString& outcome);
  // The destinations in rows of 20 points' spacing, scrolling vertically.
  void computeLayoutForShareViewVertical();

  void layoutSubviews() override;

  // Shows a hidden overlay by growing it in from 0.9 and fading it in, or the
  // reverse; the completion runs at the end, or at once when nothing changes.
  static void animateOverlay(platform::ui::View& overlay, bool show, Completion completion);

 private:
  // Where the tiles and the progress panel go while the panel shows.
  struct ProgressPlacement {
    QRectF tiles;
    QRectF panel;
  };
  ProgressPlacement progressPlacement() const;
  // The room below `collectionViewTop`, the tiles' when no panel shows.
  QRectF tilesArea() const;
  // How far down the tiles' content reaches in a collection of `size`.
  double tilesExtent(const QSizeF& size) const;

  std::shared_ptr<platform::ui::CollectionView> shareCollectionView_;
  std::shared_ptr<SBShareOptionProgressPanel> shareProgressView_;
  std::shared_ptr<SBAppPostShareAudioFileView> audioShareView_;
  std::shared_ptr<platform::ui::View> shareCheckmarkView_;
  std::shared_ptr<platform::ui::Label> shareLabel_;
  std::shared_ptr<platform::ui::Label> checkGlyph_;
  std::shared_ptr<platform::ui::Label> shareVideoLabel_;
  double collectionViewTop_ = 0;
  bool progressShown_ = false;
};

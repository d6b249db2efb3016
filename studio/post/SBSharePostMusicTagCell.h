#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QVariantMap>

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// The post screen's song row: a tag mark, the song's title and artist, and its
// artwork as a record on the right; "What song did you perform?" without a song.
class SBSharePostMusicTagCell : public platform::ui::TableViewCell {
 public:
  explicit SBSharePostMusicTagCell(const QString& reuseIdentifier);

  // The catalogue record of the song the post carries, the first of: the backing song
  // when it played during recording, the project's own song when none played, the
  // song tagged on the post screen. Empty when there is none.
  static QVariantMap songRecord(const QVariantMap& backingSong, bool playedOnRecord, const QVariantMap& projectSong,
                                const QVariantMap& taggedSong);

  void showSong(const QVariantMap& record);
  // The artwork turns like a playing record, once every 5 seconds, until stopped.
  void playMusicIcon();
  void stopMusicIcon();
  static inline const QString rotationAnimationKey = QStringLiteral("rotationAnimation");
  platform::ui::Label& songTitleLabel() const { return *songTitleLabel_; }
  platform::ui::Label& songDetailLabel() const { return *songDetailLabel_; }
  platform::ui::ImageView& thumbImageView() const { return *thumbImageView_; }
  void layoutSubviews() override;
  void setSelected(bool selected, bool animated) override;
  void setHighlighted(bool highlighted, bool animated) override;

 private:
  void showTextHighlighted();

  std::shared_ptr<platform::ui::ImageView> tagImageView_;
  std::shared_ptr<platform::ui::ImageView> thumbImageView_;
  std::shared_ptr<platform::ui::View> outerDot_;
  std::shared_ptr<platform::ui::View> innerDot_;
  std::shared_ptr<platform::ui::Label> songTitleLabel_;
  std::shared_ptr<platform::ui::Label> songDetailLabel_;
  std::unique_ptr<SBImageViewLoading> artworkLoading_;
};

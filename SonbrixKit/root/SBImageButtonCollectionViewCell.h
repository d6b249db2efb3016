#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <QUrl>

class SBFeedImageView;

// One picture of the featured-posts strip: the address's image, fitted, on a grey tile.
class SBImageButtonCollectionViewCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBImageButtonCollectionViewCell");

  SBImageButtonCollectionViewCell();

  void bind(const QUrl& url);
  SBFeedImageView& imageView() const { return *imageView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<SBFeedImageView> imageView_;
};

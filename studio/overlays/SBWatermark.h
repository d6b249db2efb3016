#pragma once

#include "platform/image/LazyImage.h"
#include "platform/ui/views/ShadowLayer.h"
#include "studio/overlays/SBTextLayer.h"

#include <QImage>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

// The watermark over the project video: a styled text or a picture the user places,
// sizes and turns. Its whole state is one attribute dictionary kept in the studio
// settings under "watermarkAttributes", so every project shows the same watermark
// until the user changes it. Geometry is in the project video's points (top-left
// origin). Main thread only.
class SBWatermark : public SBTextLayer {
 public:
  // The picture's file name in the share folder.
  static inline const QString pictureFileName = QStringLiteral("SBVocalyneWatermark.png");

  // The fresh-install attributes; the settings keep the table and register it.
  static QVariantMap defaultWatermarkDictionary();
  // Keeps the style but forgets the placement, so the next decode lays it out afresh.
  static void resetWatermarkForNewProject();
  // The faces offered for the text, read once per process.
  static const QStringList& fontSupportedArray();
  // The picture file in the share folder, the app's Documents folder.
  static QUrl watermarkPictureURL();

  SBWatermark();

  bool isTextMode() const { return isTextMode_; }
  const std::shared_ptr<platform::ui::ShadowLayer>& imageLayer() const { return imageLayer_; }
  const QVariantMap& textAssetDictionary() const { return textAssetDictionary_; }
  QSizeF videoSize() const { return videoSize_; }
  void setVideoSize(QSizeF size) { videoSize_ = size; }

  // Whether a render would show anything: the shown text layer with text, or the
  // shown image layer with a picture.
  bool hasCustomizedWatermark() const;
  double textOpacity() const override;
  bool textShadowOn() const override;
  bool watermarkOn() const;
  bool watermarkImageOn() const { return !isTextMode_; }

  void setTextTempOpacity(double opacity) override;
  void setTextShadowOn(bool on) override;
  void setTextWaterkmarkOn(bool on);
  void setWatermarkModeImage(bool image);
  // A null picture keeps the placement and empties the image layer.
  void setNewImage(const QImage& picture);

  void computeLayoutForText();
  void computeImageLayout(const QImage& picture);
  // Fits the point size to the text layer's box; applies it only from 32 points up.
  // Returns the size found.
  double adjustFontSizeToFitBounds();

  std::shared_ptr<platform::ui::Layer> contentLayer() const override;
  void editingItemLayerResized() override { adjustFontSizeToFitBounds(); }
  void editingItemLayerCommitAssetChanges() override { encodeSBAsset(); }
  bool editingItemCanBeResized() const override { return textFontSize() > 32; }
  void encodeSBAsset() override;
  void decodeSBAsset() override;

  // A detached copy of what the watermark shows, for drawing at `scale`: a container
  // of the watermark's size, position and turn holding a copy of the active layer.
  std::shared_ptr<platform::ui::Layer> currentTextLayer(double scale) const;
  // The watermark as the renders draw it: its extent centred on the position, turned
  // clockwise on screen, in the video's coordinates read with y growing downwards.
  platform::image::LazyImage textImage(double scale) const;

 private:
  // The text layer in text mode, the image layer in image mode.
  platform::ui::ShadowLayer& activeLayer() const;
  void showPicture(bool shown);
  void placeBox(const QRectF& bounds, QPointF position);
  bool overflows(double size) const;

  bool isTextMode_ = true;
  std::shared_ptr<platform::ui::ShadowLayer> imageLayer_;
  QVariantMap textAssetDictionary_;
  QSizeF videoSize_;
};

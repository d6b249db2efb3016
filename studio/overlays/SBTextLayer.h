#pragma once

#include "platform/image/Color.h"
#include "platform/ui/render/OverlayText.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextLayer.h"
#include "studio/overlays/SBAppEditingLayer.h"

#include <QString>

#include <memory>
#include <optional>

// An editing layer that shows one styled text: font, size, alignment, fill and
// outline colours, letter spacing, opacity and shadow. Every style setter rebuilds the
// shown text; the lasting ones then call `encodeSBAsset`, which subclasses give a
// meaning. Sizes and spacing in points. Main thread only.
class SBTextLayer : public SBAppEditingLayer {
 public:
  // Alignment codes as persisted: 0 left, 1 centre, 2 right, 3 justified, 4 natural.
  SBTextLayer();

  const std::shared_ptr<platform::ui::TextLayer>& textLayer() const { return textLayer_; }

  QString textString() const { return sbTextDisplayString_; }
  const platform::ui::Font& textFont() const { return sbTextDisplayFont_; }
  int textAlignment() const { return sbTextDisplayAlignment_; }
  const platform::image::Color& textColor() const { return sbTextFillColor_; }
  const platform::image::Color& textStrokeColor() const { return sbTextStrokeColor_; }
  double textFontSize() const { return sbTextDisplayFont_.pointSize(); }
  double textKern() const { return sbTextKern_; }
  virtual double textOpacity() const;
  virtual bool textShadowOn() const;

  // The text engine's alignment for a persisted code; left for an unknown code.
  static platform::ui::TextAlignment alignmentMode(int alignment);
  // None for an empty string.
  std::optional<platform::ui::OverlayText> getAttributedStringWithString(const QString& string) const;

  void setTextString(const QString& string);
  void setTextColor(const platform::image::Color& color);
  void setTextTempColor(const platform::image::Color& color);
  void setTextStrokeColor(const platform::image::Color& color);
  void setTextTempStrokeColor(const platform::image::Color& color);
  void setTextFont(const platform::ui::Font& font);
  // Sizes below 8 points are refused.
  void setTextSize(double size);
  // Adds `change` to the spacing, unless that would take it beyond plus or minus the point size.
  void setTextDisplayKern(double change);
  void setTextAlignment(int alignment);
  void setNewAlignmentMode(int alignment);
  virtual void setTextTempOpacity(double opacity);
  void setTextOpacity(double opacity);
  virtual void setTextShadowOn(bool on);

  std::shared_ptr<platform::ui::Layer> contentLayer() const override { return textLayer_; }

  // Saving and loading the layer's state; nothing at this level.
  virtual void encodeSBAsset() {}
  virtual void decodeSBAsset() {}

 protected:
  static constexpr double shadowOnOpacity = 0.7;

  void setDisplayString(const QString& string) { sbTextDisplayString_ = string; }
  void setDisplayFont(const platform::ui::Font& font) { sbTextDisplayFont_ = font; }
  void setDisplayColors(const platform::image::Color& fill, const platform::image::Color& stroke);
  void setDisplayKern(double kern) { sbTextKern_ = kern; }
  void setDisplayAlignment(int alignment);
  // Shows the display string in the current style.
  void rebuildText();

 private:
  std::shared_ptr<platform::ui::TextLayer> textLayer_;
  QString sbTextDisplayString_ = QStringLiteral("");
  platform::image::Color sbTextFillColor_;
  platform::image::Color sbTextStrokeColor_;
  platform::ui::Font sbTextDisplayFont_;
  int sbTextDisplayAlignment_ = 0;
  double sbTextKern_ = 0;
};

// The still images the preview, the renders and the start screen draw from the
// project record: colour tints, background, cell overlays and posters. Nothing
// here is stored; every call draws afresh.
#include "studio/common/SBHostServices.h"
#include "studio/project/Logging.h"
#include "studio/project/SBVocalyneAsset.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/image/GraphicsContext.h"
#include "platform/image/ImageOperations.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBShapeExtractor.h"

#include <QRegularExpression>

using namespace platform::image;

namespace {

// The filter type for which filteredPoster also draws the tint image; other types are handed a
// null one.
constexpr int colorTintFilter = 17;

// Built once, on first use, and shared by the tint methods. A cell's colour follows from its place
// in this list, so reordering the list changes the tint of existing projects. Position 9 wraps
// round to the first colour, because the list holds nine.
const QList<QColor>& tintPalette() {
  static const QList<QColor> palette{QColor(255, 0, 29),   QColor(0, 35, 186),   QColor(132, 206, 0),
                                     QColor(255, 168, 0),  QColor(8, 174, 6),    QColor(139, 33, 187),
                                     QColor(35, 192, 227), QColor(248, 34, 146), QColor(255, 255, 0)};
  return palette;
}

// Palette colours go round for layouts of more cells than the palette has.
QColor tintForPosition(qsizetype position) { return tintPalette()[position % tintPalette().size()]; }

// A new canvas for one drawing. Its sides are whole pixels, since toSize rounds a fractional
// project size, and its origin is top left, so clip frames are drawn at their own coordinates.
std::unique_ptr<platform::image::GraphicsContext> assetImagesCanvas(QSizeF size) {
  return std::make_unique<platform::image::GraphicsContext>(
      size.toSize(), platform::image::PixelLayout::PremultipliedBGRA, platform::image::Origin::TopLeft);
}

QRectF wholeOf(QSizeF size) { return QRectF(QPointF(0, 0), size); }

// The picture of a style pattern, when the name is one of the patterns the app ships.
platform::image::Image stylePattern(const QString& name) {
  // The name comes from the project record, so it must pass the pattern check before it is used to
  // look up a bundle resource. A refused name and a missing resource both give a null image.
  if (!SBVocalyneAsset::isStylePatternName(name)) return {};
  const QString path = platform::foundation::Bundle::main().pathForResource(name, QStringLiteral("jpg"));
  return path.isEmpty() ? platform::image::Image() : platform::image::Image::fromFile(path);
}

// Repeats the tile from the top left corner. The tile must have a positive width and height or the
// loops would not advance, which is why backgroundImage rules out a null pattern first. A tile 100
// wide on a canvas 250 wide is drawn at 0, 100 and 200, and the canvas edge cuts the last one.
platform::image::Image tiled(const platform::image::Image& tile, QSizeF size) {
  auto context = assetImagesCanvas(size);
  const QSizeF step = tile.size();
  for (double y = 0; y < size.height(); y += step.height()) {
    for (double x = 0; x < size.width(); x += step.width()) context->drawImage(tile, QRectF(QPointF(x, y), step));
  }
  return platform::image::Image(context->makeImage());
}

}  // namespace

// Takes one colour for each cell, in cell order. Without a grid, or when the factory has no
// picture, the result is a transparent image of the project's size, so callers can lay it over a
// picture either way.
platform::image::Image SBVocalyneAsset::tintImageWithColors(const QList<QColor>& colors) const {
  const auto grid = frameGrid();
  platform::image::Image tint =
      grid ? SBFrameFactory::tintColorImageForFrame(*grid, dimension(), gridBorder, colors) : platform::image::Image();
  return tint.isNull() ? imageWithSize(dimension(), Qt::transparent) : tint;
}

platform::image::Image SBVocalyneAsset::colorTintImage() const {
  QList<QColor> colors;
  for (qsizetype i = 0; i < clips().size(); ++i) colors << tintForPosition(i);
  return tintImageWithColors(colors);
}

// Tints one cell and leaves the others transparent. The clip is found by pointer, so it must be
// the project's own object and not an equal copy; a clip that is not found gives a tint with no
// colour at all. The clip in position 2 gets the third palette colour, as position 2 does in
// colorTintImage.
platform::image::Image SBVocalyneAsset::colorTintImageForCilpAsset(const std::shared_ptr<SBClipAsset>& clip) const {
  const auto sorted = sortedClips();
  QList<QColor> colors(sorted.size(), Qt::transparent);
  if (const qsizetype position = sorted.indexOf(clip); position >= 0) colors[position] = tintForPosition(position);
  return tintImageWithColors(colors);
}

bool SBVocalyneAsset::isStylePatternName(const QString& name) {
  static const QRegularExpression patternName(QStringLiteral("^stylePack[A-Za-z0-9_]+$"));
  return patternName.match(name).hasMatch();
}

// An empty background and a pattern that cannot be loaded both end as white, so the overlay code
// has a picture to start from. A pattern whose name contains "Scaled" fills the project size once;
// other patterns are tiled.
platform::image::Image SBVocalyneAsset::backgroundImage() const {
  const QString background = backgroundColor();
  const QSizeF size = dimension();
  if (background.startsWith(stylePatternPrefix)) {
    const platform::image::Image pattern = stylePattern(background);
    if (!pattern.isNull()) {
      return background.contains(QLatin1String("Scaled")) ? imageByDrawingToFillSize(pattern, size)
                                                          : tiled(pattern, size);
    }
    qCWarning(lcProject, "The background pattern \"%s\" is not one of the app's patterns", qPrintable(background));
    return imageWithSize(size, Qt::white);
  }
  return imageWithSize(size, background.isEmpty() ? QColor(Qt::white) : sbColorFromString(background).toQColor());
}

platform::image::Image SBVocalyneAsset::customFrameOverlayImage() const {
  return customFrameOverlayImageWithFilterType(0, false);
}

platform::image::Image SBVocalyneAsset::customFrameOverlayImageForExport() const {
  return customFrameOverlayImageWithFilterType(0, true);
}

platform::image::Image SBVocalyneAsset::customFrameOverlayImageWithFilterType(int filterType) const {
  return customFrameOverlayImageWithFilterType(filterType, false);
}

// The filter type is accepted but has no effect. A custom grid leaves the drawing to the frame
// factory and falls back to the plain background if that yields nothing. Other grids are handled
// clip by clip with plain rectangles.
platform::image::Image SBVocalyneAsset::customFrameOverlayImageWithFilterType(int, bool exportImage) const {
  const platform::image::Image base = backgroundImage();
  const auto grid = frameGrid();
  if (grid && grid->value(QString::fromLatin1(SBGridKey::isCustom)).toBool()) {
    if (!exportImage) return SBFrameFactory::overlayImage(base, *grid).value_or(base);
    // An empty cell is its own shape: its rectangle also holds pieces of its neighbours.
    const QList<QPainterPath> outlines = SBFrameFactory::cellOutlines(*grid, dimension());
    QList<SBEmptyCell> emptyCells;
    for (const auto& clip : clips()) {
      if (!clip->audioURL().isEmpty()) continue;
      const qsizetype index = clip->spotID().toInt();
      // A spot outside the outline list falls back to the clip's rectangle. With four outlines,
      // spots 0 to 3 use their own shape, while 4 or -1 uses the frame.
      if (index >= 0 && index < outlines.size()) {
        emptyCells << outlines[index];
      } else {
        emptyCells << clip->frame();
      }
    }
    return SBFrameFactory::overlayImage(base, *grid, emptyCells).value_or(base);
  }
  platform::image::Image overlay = base;
  for (const auto& clip : clips()) {
    // An export handles only the cells that have a recording here, the reverse of the custom grid
    // above, which lists the empty ones. Each pass works on the result of the one before, so the
    // cells add up.
    if (exportImage && clip->audioURL().isEmpty()) continue;
    overlay = imageByFillingRect(overlay, wholeOf(dimension()), clip->frame());
  }
  return overlay;
}

// Returns the poster unchanged when it is null, when the filter type is 0 or when the host has
// installed no filter. Callers must therefore still check for null.
platform::image::Image SBVocalyneAsset::filteredPoster() const {
  platform::image::Image poster = posterImage();
  const int filter = int(filterType());
  if (poster.isNull() || filter == 0) return poster;
  const auto imageFilter = SBHostServices::hooks().imageFilter;
  if (!imageFilter) {
    qCWarning(lcProject, "No video filter is installed; the poster stays unfiltered");
    return poster;
  }
  return imageFilter(poster, filter, filter == colorTintFilter ? colorTintImage() : platform::image::Image());
}

// Paints from back to front: the poster or plain white, grey for each cell without a recording,
// then the overlay. The overlay has to come last because it lies over both. The result is half the
// project size, so 1080 by 1080 gives 540 by 540.
platform::image::Image SBVocalyneAsset::filteredPosterImage() const {
  const platform::image::Image poster = filteredPoster();
  const platform::image::Image overlay = customFrameOverlayImageWithFilterType(0, false);
  const QSizeF size = dimension();
  auto context = assetImagesCanvas(size);
  if (!poster.isNull()) {
    context->drawImage(poster, wholeOf(size));
  } else {
    context->setFillColor(Qt::white);
    context->fillRect(wholeOf(size));
  }
  context->setFillColor(QColor::fromRgbF(0.5, 0.5, 0.5));
  const bool shaped = isCustomFrame();
  for (const auto& clip : clips()) {
    if (!clip->audioURL().isEmpty()) continue;
    if (shaped) {
      QPainterPath outline = clip->framePath();
      // Moves the outline so that its centre meets the frame's centre. An outline centred on (50,
      // 50) for a frame centred on (300, 200) shifts by (250, 150).
      outline.translate(clip->frame().center() - outline.boundingRect().center());
      context->fillPath(outline);
    } else {
      context->fillRect(clip->frame());
    }
  }
  context->drawImage(overlay, wholeOf(overlay.size()));
  return imageByScalingToSize(platform::image::Image(context->makeImage()), size / 2);
}

// Unlike filteredPosterImage, this keeps the full project size, paints no grey into empty cells
// and uses the export form of the overlay.
platform::image::Image SBVocalyneAsset::filteredPosterImageForExport() const {
  const platform::image::Image poster = filteredPoster();
  const platform::image::Image overlay = customFrameOverlayImageWithFilterType(0, true);
  auto context = assetImagesCanvas(dimension());
  if (!poster.isNull()) {
    context->drawImage(poster, wholeOf(poster.size()));
  } else {
    context->setFillColor(Qt::white);
    context->fillRect(wholeOf(dimension()));
  }
  context->drawImage(overlay, wholeOf(overlay.size()));
  return platform::image::Image(context->makeImage());
}

// Judges the take by the frame halfway through the video, at 5 seconds for a 10 second one.
// Without an inspector or a readable frame the answer is false. The completion is called on the
// main queue and must not be empty.
void SBVocalyneAsset::recordedWithBlackScreen(std::function<void(bool)> completion) const {
  QList<QRectF> recorded;
  for (const auto& clip : sortedClips()) {
    if (!clip->audioURL().isEmpty()) recorded << clip->frame();
  }
  const auto inspector = services().videoInspector;
  const QUrl video = videoURL();
  // The record is read before this point and the block captures only those values, not the asset.
  // The background work therefore does not touch the clips and does not need the asset to stay
  // alive.
  platform::foundation::DispatchQueue::global().async([inspector, video, recorded, completion = std::move(completion)] {
    bool black = false;
    if (inspector) {
      const platform::image::Image frame = inspector->frameAt(video, inspector->duration(video) / 2);
      black = !frame.isNull() && SBShapeExtractor::image(frame.uprightBitmap(), recorded);
    }
    platform::foundation::DispatchQueue::main().async([completion, black] { completion(black); });
  });
}

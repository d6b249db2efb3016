// Pictures of layouts: masks, overlays, thumbnails and tints.
#include "studio/project/SBFrameFactory.h"

#include "platform/foundation/Bundle.h"
#include "platform/image/GraphicsContext.h"
#include "platform/image/ImageMask.h"
#include "platform/image/ImageOperations.h"
#include "platform/image/QXCGBitmapContext.h"
#include "studio/project/SBGridNumbers.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <mutex>

using namespace platform::image;

namespace {
constexpr double outlineStrokeWidth = 4;
constexpr double frameStrokeWidth = 8;
constexpr double largestUnscaledSide = 960;
// A 1024th: customGridFilterMaskImageForGridID multiplies it by the frame's sides to scale the
// border width.
constexpr double unitsPerSide = 0.0009765625;
// An outline whose box is the cell's rectangle to this share, give or take the borders.
constexpr double framedShare = 0.9;

// Held both while the provider is replaced and while it runs, so code that touches
// workingDimensionProvider must take it first.
std::mutex providerMutex;
// The static inside the function is built on first use, so a provider can be set during another
// unit's static initialisation.
std::function<QSizeF()>& workingDimensionProvider() {
  static std::function<QSizeF()> provider;
  return provider;
}

// Calls the provider with the lock held, so a provider must not call setWorkingProjectDimension
// itself. With no provider set the result is QSizeF(), whose sides are both -1 rather than 0.
QSizeF workingProjectDimension() {
  std::lock_guard lock(providerMutex);
  return workingDimensionProvider() ? workingDimensionProvider()() : QSizeF();
}

bool isShaped(const QVariantMap& grid) { return grid.value(SBGridKey::isCustom).toBool(); }

platform::image::Image maskImageOf(const QVariantMap& grid) {
  return platform::image::Image::fromFile(platform::foundation::Bundle::main().pathForResource(
      grid.value(SBGridKey::mask).toString(), QStringLiteral("png")));
}

// The pixel size is rounded up so that a fractional size loses no edge: 65 units at scale 1.5 are
// 97.5 and become 98 pixels. The context is scaled as well, so callers keep drawing in units, not
// pixels.
std::unique_ptr<platform::image::GraphicsContext> canvas(QSizeF size, double scale = 1.0, bool opaque = false) {
  auto context = std::make_unique<platform::image::GraphicsContext>(
      QSize(static_cast<int>(std::ceil(size.width() * scale)), static_cast<int>(std::ceil(size.height() * scale))),
      opaque ? platform::image::PixelLayout::OpaqueBGRX : platform::image::PixelLayout::PremultipliedBGRA,
      platform::image::Origin::TopLeft);
  context->scale(scale, scale);
  return context;
}

void fillWhole(platform::image::GraphicsContext& context, QSizeF size, const QColor& color) {
  context.setFillColor(color);
  context.fillRect(QRectF(QPointF(0, 0), size));
}

// The stroke follows the fill so that the line lies on top; in the other order the fill would
// cover the part of the line inside the outline.
void fillAndStroke(platform::image::GraphicsContext& context, const QPainterPath& outline, const QColor& fill,
                   const QColor& stroke, double width) {
  context.setFillColor(fill);
  context.fillPath(outline);
  context.setStrokeColor(stroke);
  context.setLineWidth(width);
  context.strokePath(outline);
}

// Light cells on black borders, as the mask pictures are drawn.
platform::image::Image substituteMask(const QList<QPainterPath>& outlines, QSizeF size) {
  auto context = canvas(size);
  // A null picture reports a canvas that could not be made; the public mask methods test for it
  // and return nullopt.
  if (!context->isValid()) return {};
  fillWhole(*context, size, Qt::black);
  for (const QPainterPath& outline : outlines)
    fillAndStroke(*context, outline, Qt::white, Qt::black, outlineStrokeWidth);
  // The outer frame is stroked last, over the cells, so a shape that reaches the picture's edge
  // still gets a black border there.
  context->setStrokeColor(Qt::black);
  context->setLineWidth(frameStrokeWidth);
  context->strokeRect(QRectF(QPointF(0, 0), size));
  return platform::image::Image(context->makeImage());
}

// The working project's frame is asked for only when a substitute is drawn: these
// pictures are made on any thread, and the project record lives on the main one.
platform::image::Image maskOrSubstitute(const QVariantMap& grid) {
  const platform::image::Image mask = maskImageOf(grid);
  if (!mask.isNull()) return mask;
  const QSizeF size = workingProjectDimension();
  // If generatePaths has no result, the empty list gives a plain black picture instead of an
  // error.
  return substituteMask(SBFrameFactory::generatePaths(grid, size).value_or(QList<QPainterPath>{}), size);
}

// Outlines filled with a colour each and stroked in the ground colour, on that ground.
platform::image::Image outlinePicture(const QList<QPainterPath>& outlines, QSizeF size,
                                      const std::function<QColor(qsizetype)>& colorAt,
                                      const QColor& ground = Qt::white) {
  auto context = canvas(size);
  fillWhole(*context, size, ground);
  // The colour depends on the outline's place in the list, so the order generatePaths returns
  // decides which cell gets which colour.
  for (qsizetype i = 0; i < outlines.size(); ++i) {
    fillAndStroke(*context, outlines[i], colorAt(i), ground, outlineStrokeWidth);
  }
  return platform::image::Image(context->makeImage());
}

int thumbnailNumber(const QVariantMap& grid) {
  return static_cast<int>(SBGridNumbers::integerValue(grid.value(SBGridKey::identifier).toString()));
}

// How much two rectangles are one: their common area over the area either covers.
double overlapShare(const QRectF& a, const QRectF& b) {
  // Equal rectangles give 1 and separate ones 0. A 100 by 90 rectangle inside a 100 by 100 one
  // gives 9000 / 10000 = 0.9.
  const QRectF common = a.intersected(b);
  const double both = common.width() * common.height();
  const double either = a.width() * a.height() + b.width() * b.height() - both;
  // Two rectangles without area would divide zero by zero; they count as not matching.
  return either > 0 ? both / either : 0;
}

// Falls back to 1 when there is no primary screen, so thumbnails can still be drawn at one pixel
// per unit.
double screenScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}
}  // namespace

// The order matters: cells pick colours by index and wrap round at the end, here and in
// cellPicture, so moving an entry recolours the thumbnails.
const QList<QColor>& SBFrameFactory::thumbnailColors() {
  static const QList<QColor> colors = {QColor(246, 39, 63), QColor(154, 184, 84), QColor(9, 164, 184),
                                       QColor(72, 72, 70)};
  return colors;
}

// Takes the lock that workingProjectDimension holds during a call, so a replacement waits until a
// running provider has returned. An empty function removes the provider.
void SBFrameFactory::setWorkingProjectDimension(std::function<QSizeF()> provider) {
  std::lock_guard lock(providerMutex);
  workingDimensionProvider() = std::move(provider);
}

// Gives nullopt for a grid without custom shapes, so a caller can tell "no mask applies" from a
// picture to use.
std::optional<platform::image::Image> SBFrameFactory::overlayImageMaskForGrid(const QVariantMap& grid) {
  if (!isShaped(grid)) return std::nullopt;
  const platform::image::Image mask = maskOrSubstitute(grid);
  if (mask.isNull()) return std::nullopt;
  return mask;
}

// The rectangle is measured from the bottom of the frame and the outlines from the top, so its y
// is turned over before they are compared: in a frame 960 high, a rectangle at y 0 and 480 high
// moves to y 480.
std::optional<platform::image::Image> SBFrameFactory::recordingImageMaskForGridInRec(const QRectF& rect,
                                                                                     const QVariantMap& grid,
                                                                                     QSizeF size) {
  if (!isShaped(grid)) return std::nullopt;
  // The cell's rectangle also holds pieces of its neighbours' shapes (a corner around a
  // circle, the far side of a slant): only the outline the rectangle frames is the cell.
  const QRectF cell(rect.x(), size.height() - (rect.y() + rect.height()), rect.width(), rect.height());
  const QList<QPainterPath> outlines = cellOutlines(grid, size);
  // Picks the outline whose bounding box matches the cell best; on a tie the first one stays. An
  // empty list gives end(), which has to be tested before it is dereferenced.
  const auto framed = std::max_element(outlines.begin(), outlines.end(), [&](const auto& a, const auto& b) {
    return overlapShare(a.boundingRect(), cell) < overlapShare(b.boundingRect(), cell);
  });
  // For a 480 by 480 cell, a box inset by 4 on each side shares 222784 / 230400, about 0.97, and
  // passes. A box twice as wide as the cell shares 0.5, and the method returns nullopt.
  if (framed == outlines.end() || overlapShare(framed->boundingRect(), cell) < framedShare) return std::nullopt;
  const platform::image::Image mask = substituteMask({*framed}, size);
  if (mask.isNull()) return std::nullopt;
  return mask;
}

std::optional<platform::image::Image> SBFrameFactory::overlayImage(const platform::image::Image& background,
                                                                   const QVariantMap& grid) {
  return overlayImage(background, grid, {});
}

// The result has the size of the mask, not of the background. Cells in emptyFrames must therefore
// be given in the coordinates of the mask after any scaling below.
std::optional<platform::image::Image> SBFrameFactory::overlayImage(const platform::image::Image& background,
                                                                   const QVariantMap& grid,
                                                                   const QList<SBEmptyCell>& emptyFrames) {
  if (!isShaped(grid)) return std::nullopt;
  platform::image::Image mask = maskOrSubstitute(grid);
  if (mask.isNull()) return std::nullopt;
  const QSizeF backgroundSize = background.size();
  // The smaller side decides, and exactly 960 leaves the mask alone: a 960 by 1280 background
  // keeps it as loaded, a 1080 by 1920 one scales it up.
  if (std::min(backgroundSize.width(), backgroundSize.height()) > largestUnscaledSide) {
    mask = imageByScalingProportionallyToSize(mask, backgroundSize);
  }
  const QSizeF maskSize = mask.size();
  if (!emptyFrames.isEmpty()) {
    // Empty cells are painted over a copy of the mask in black, the colour of its borders, so the
    // masking step treats them like border.
    auto context = canvas(maskSize);
    context->drawImage(mask, QRectF(QPointF(0, 0), maskSize));
    context->setFillColor(Qt::black);
    for (const SBEmptyCell& cell : emptyFrames) {
      if (const auto* outline = std::get_if<QPainterPath>(&cell)) {
        context->fillPath(*outline);
      } else {
        // std::get throws if the cell holds neither a path nor a rectangle, so a further
        // alternative in SBEmptyCell needs its own branch here.
        context->fillRect(std::get<QRectF>(cell));
      }
    }
    mask = platform::image::Image(context->makeImage());
  }
  // The mask is applied at the bitmap level first; the masked result is then stretched to the
  // mask's size.
  const QImage masked = platform::image::ImageMask::fromImage(mask.uprightBitmap()).apply(background.uprightBitmap());
  QXCGBitmapContext overlay(maskSize);
  overlay.drawImageRef(masked, QRectF(QPointF(0, 0), maskSize));
  return overlay.imageFromCurrentContext();
}

// Returns two pictures, the plain one first and the coloured one second. A shaped grid uses its
// mask picture, or its generated outlines if that cannot be loaded; other grids use the rectangles
// from generateFrames.
QList<platform::image::Image> SBFrameFactory::frameThumbnailsForFrame(const QVariantMap& grid, QSizeF size,
                                                                      double borderWidth) {
  const int number = thumbnailNumber(grid);
  const QList<QColor>& colors = thumbnailColors();
  const QRectF whole(QPointF(0, 0), size);
  if (isShaped(grid)) {
    const platform::image::Image mask = maskImageOf(grid);
    if (!mask.isNull()) {
      // The order carries the result: white goes down before the clip, so it stays outside the
      // cells, and the clip then limits both the black fill and the later colour. The plain
      // picture must be taken before the colour is drawn over it.
      QXCGBitmapContext context(size);
      fillWhole(context.context(), size, Qt::white);
      context.context().clipToMask(mask.bitmap(), whole);
      fillWhole(context.context(), size, Qt::black);
      const platform::image::Image plain = context.imageFromCurrentContext();
      // One colour covers the whole mask, and the last of the list is left out: with four colours,
      // number 7 gives 7 % 3 = 1, the second colour.
      context.drawImage(imageWithSize(size, colors[number % (colors.size() - 1)]), whole);
      return {plain, context.imageFromCurrentContext()};
    }
    const QList<QPainterPath> outlines = generatePaths(grid, size).value_or(QList<QPainterPath>{});
    // Here the colours run on from cell to cell through the full list: number 6 and cell 3 give 9
    // % 4 = 1.
    return {outlinePicture(outlines, size, [](qsizetype) { return QColor(Qt::black); }),
            outlinePicture(outlines, size, [&](qsizetype i) { return colors[(number + i) % colors.size()]; })};
  }
  const QList<QRectF> cells = SBFrameFactory(size).generateFrames(grid, borderWidth);
  // The canvas and the finished image get the same scale, so a 65 unit thumbnail on a screen of
  // scale 2 has 130 pixels a side but still measures 65 units.
  const double scale = screenScale();
  QList<platform::image::Image> thumbnails;
  for (const bool coloured : {false, true}) {
    auto context = canvas(size, scale, true);
    fillWhole(*context, size, Qt::white);
    for (qsizetype i = 0; i < cells.size(); ++i) {
      if (coloured) {
        context->setFillColor(colors[(number + i) % colors.size()]);
        context->fillRect(cells[i]);
      } else {
        context->clearRect(cells[i]);
      }
    }
    thumbnails << platform::image::Image(context->makeImage(), scale);
  }
  return thumbnails;
}

platform::image::Image SBFrameFactory::tintColorImageForFrame(const QVariantMap& grid, QSizeF size, double borderWidth,
                                                              const QList<QColor>& colors) {
  // An empty list has to leave here, since colorAt takes the index modulo the list's size.
  if (colors.isEmpty()) return {};
  // Colours repeat when there are more cells than colours: with three colours, cell 4 takes colour
  // 1.
  const auto colorAt = [&](qsizetype i) { return colors[i % colors.size()]; };
  // A list that leaves cells transparent (one clip's tint) leaves the ground and
  // the borders transparent too, so a tint applies inside the coloured cells only.
  const bool opaque = std::all_of(colors.begin(), colors.end(), [](const QColor& c) { return c.alpha() == 255; });
  const QColor ground = opaque ? QColor(Qt::white) : QColor(Qt::transparent);
  // Outlines are used only when a shaped grid's mask picture cannot be loaded. With the picture
  // present, the tint fills the plain rectangles from generateFrames.
  if (isShaped(grid) && maskImageOf(grid).isNull()) {
    return outlinePicture(generatePaths(grid, size).value_or(QList<QPainterPath>{}), size, colorAt, ground);
  }
  const QList<QRectF> cells = SBFrameFactory(size).generateFrames(grid, borderWidth);
  auto context = canvas(size);
  fillWhole(*context, size, ground);
  for (qsizetype i = 0; i < cells.size(); ++i) {
    context->setFillColor(colorAt(i));
    context->fillRect(cells[i]);
  }
  return platform::image::Image(context->makeImage());
}

// Draws one cell's bounding box in white with the neighbouring shapes that reach into it in black,
// so what stays white is the cell itself.
std::optional<platform::image::Image> SBFrameFactory::customGridFilterMaskImageForGridID(const QString& gridID,
                                                                                         const QVariantMap& grid,
                                                                                         QSizeF size,
                                                                                         double borderWidth) {
  if (gridID.isEmpty() || gridID.contains(QLatin1String("frame"))) return std::nullopt;
  QList<QPainterPath> outlines = cellOutlines(grid, size);
  // The text after the last dash is a cell number counted from 1: an ID ending in "-3" selects
  // outlines[2]. Numbers outside 1 to the outline count give nullopt.
  const long cell = SBGridNumbers::integerValue(gridID.section(QLatin1Char('-'), -1));
  if (cell < 1 || cell > outlines.size()) return std::nullopt;
  // takeAt also removes the chosen outline from the list, so the loop below draws its neighbours
  // only.
  const QPainterPath chosen = outlines.takeAt(cell - 1);
  const QRectF box = chosen.boundingRect();
  // Moves the box's corner to the origin, because the canvas covers just the box and not the whole
  // frame.
  const QTransform toBox = QTransform::fromTranslate(-box.x(), -box.y());
  auto context = canvas(box.size());
  if (!context->isValid()) return std::nullopt;
  fillWhole(*context, box.size(), Qt::white);
  context->clipToRect(QRectF(QPointF(0, 0), box.size()));
  // The border grows with the frame's smaller side: for a 2048 by 1536 frame and a border of 8 the
  // line is 1536 / 1024 * 8 = 12 wide.
  const double lineWidth = std::min(size.width() * unitsPerSide, size.height() * unitsPerSide) * borderWidth;
  for (const QPainterPath& outline : outlines) {
    fillAndStroke(*context, toBox.map(outline), Qt::black, Qt::black, lineWidth);
  }
  return platform::image::Image(context->makeImage());
}

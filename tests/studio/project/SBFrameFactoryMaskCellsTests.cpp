// The cells the engine finds in mask pictures against the plain picture path: the picture
// drawn as a grey matrix, scaled as a whole for the larger frames and searched with
// cv::findContours. The engine decodes and searches masks its own faster way.
#include "studio/project/SBFrameFactory.h"

#include "platform/image/ImageMatrixBridge.h"
#include "tests/studio/project/GridResourcesTest.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <opencv2/imgproc.hpp>

#include <libdeflate.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The shorter side is above 960 in 1280×1280, 1920×1080 and 1024×1280, so half of the sizes go
// through the scaling step and half do not.
const QList<QSizeF> frameFactoryMaskCellsOutputSizes = {{960, 960},   {1280, 1280}, {1280, 720},
                                                        {1920, 1080}, {768, 960},   {1024, 1280}};

// The slow, plain reference that the engine's results are compared with. An unreadable picture and
// one without contours both give no value, so a comparison also covers the engine finding nothing.
std::optional<QList<QRectF>> pictureCells(const QString& path, QSizeF size) {
  const platform::image::Image picture = platform::image::Image::fromFile(path);
  if (picture.isNull()) return std::nullopt;
  cv::Mat grey = CVGrayscaleMat(picture);
  if (std::min(size.width(), size.height()) > 960) {
    // Only 1920×1080, whose sides add up to 3000, takes 1.5. The sums 2560 and 2304 of the other
    // large frames take 4/3.
    const double factor = std::abs(size.width() - 3000 + size.height()) < 2 ? 1.5 : 1.3333333333333333;
    // The product is rounded to float before the floor, which absorbs a tiny shortfall from the
    // factor 4/3. A picture of 240×180 becomes 320×240, or 360×270 at 1.5.
    cv::resize(grey, grey,
               cv::Size(static_cast<int>(std::floor(static_cast<float>(grey.cols * factor))),
                        static_cast<int>(std::floor(static_cast<float>(grey.rows * factor)))),
               0, 0, cv::INTER_LINEAR);
  }
  std::vector<std::vector<cv::Point>> contours;
  // Any pixel that is not zero counts as part of a cell, so soft grey edges widen it. RETR_CCOMP
  // also returns the boundaries of holes, each of which becomes a rectangle of its own. The order
  // of the contours is the order of the cells.
  cv::findContours(grey, contours, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE);
  if (contours.empty()) return std::nullopt;
  QList<QRectF> cells;
  for (const auto& contour : contours) {
    const cv::Rect box = cv::boundingRect(contour);
    // Grows the box by 2 pixels to the left and top and by 1 to the right and bottom: x 12 with
    // width 100 becomes 10 to 113. The comparisons are exact, so these numbers must match the
    // engine's.
    cells << QRectF(box.x - 2, box.y - 2, box.width + 3, box.height + 3);
  }
  return cells;
}

// The smallest layout that sends the engine to a mask: marked custom, with the mask given as a
// resource name without its extension.
QVariantMap maskLayout(const QString& mask) {
  return {{SBGridKey::identifier, QStringLiteral("m")}, {SBGridKey::isCustom, true}, {SBGridKey::mask, mask}};
}

// Three cells, one with a hole, and soft (grey) edges that scaling spreads unevenly.
QImage cellsPicture(QImage::Format format) {
  // Drawn once in full colour and converted at the end, so the kinds differ only in what their
  // format can hold.
  QImage picture(240, 180, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  // Fractional coordinates with antialiasing give edge pixels of many grey levels, where a
  // different scaling would change the cell's bounds.
  painter.drawEllipse(QRectF(10.5, 12.3, 100.2, 70.7));
  painter.fillRect(QRect(130, 10, 100, 160), QColor(200, 200, 200));
  painter.fillRect(QRect(160, 60, 40, 40), Qt::transparent);
  painter.setBrush(QColor(90, 90, 90, 128));
  painter.drawPolygon(QPolygonF({{20, 170}, {60.5, 95.2}, {110, 170}}));
  // Drawing has to be finished before the picture is converted.
  painter.end();
  return picture.convertToFormat(format);
}

// Builds one PNG chunk: length, four-letter type, data and checksum. The length counts the data
// alone, while the checksum covers type and data. An empty chunk is 12 bytes long.
QByteArray chunk(const char* type, const QByteArray& data) {
  QByteArray body = QByteArray(type, 4) + data;
  // PNG numbers are stored with the highest byte first, whatever the machine's own order.
  const auto bigEndian = [](quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
  };
  const quint32 crc = libdeflate_crc32(0, body.constData(), static_cast<std::size_t>(body.size()));
  return bigEndian(static_cast<quint32>(data.size())) + body + bigEndian(crc);
}

// A grey PNG of the picture whose row y is filtered with filter y mod 5 (none, left, above,
// average, nearest of the three), written by hand since encoders pick filters themselves.
QByteArray pngWithEveryFilter(const QImage& grey) {
  QByteArray filtered;
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* row = grey.constScanLine(y);
    const uchar* above = y > 0 ? grey.constScanLine(y - 1) : nullptr;
    // Each row starts with a byte naming its filter, so the 240×180 picture gives 180 × 241 =
    // 43380 bytes before compression.
    filtered += static_cast<char>(y % 5);
    for (int x = 0; x < grey.width(); ++x) {
      // The left, upper and upper left neighbours; those outside the picture count as 0. They are
      // the original pixels, not the filtered ones, because a decoder has restored them by the
      // time it needs them.
      const int a = x > 0 ? row[x - 1] : 0;
      const int b = above ? above[x] : 0;
      const int c = above && x > 0 ? above[x - 1] : 0;
      const int p = a + b - c;
      // Ties go to the left neighbour, then the upper one, and a decoder must break them the same
      // way. With a = 10, b = 20 and c = 15, p is 15 and c is chosen.
      const int nearest = std::abs(p - a) <= std::abs(p - b) && std::abs(p - a) <= std::abs(p - c) ? a
                          : std::abs(p - b) <= std::abs(p - c)                                     ? b
                                                                                                   : c;
      const int predictions[] = {0, a, b, (a + b) / 2, nearest};
      // The cast keeps the difference modulo 256: 3 − 5 is stored as 254, and the decoder's
      // addition wraps back to 3.
      filtered += static_cast<char>(row[x] - predictions[y % 5]);
    }
  }
  // Only the two low bytes of width and height are filled, enough for sides up to 65535. Byte 8 is
  // the bit depth; the zeros after it mean greyscale, the standard compression and filter methods,
  // and no interlacing.
  QByteArray header(13, '\0');
  header[2] = static_cast<char>(grey.width() >> 8);
  header[3] = static_cast<char>(grey.width());
  header[6] = static_cast<char>(grey.height() >> 8);
  header[7] = static_cast<char>(grey.height());
  header[8] = 8;
  // qCompress puts a four-byte length before the zlib stream. It is cut off, since IDAT holds the
  // bare stream.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(filtered).mid(4)) +
         chunk("IEND", {});
}

class SBFrameFactoryMaskCellsTest : public GridResourcesTest {};
}  // namespace

TEST_F(SBFrameFactoryMaskCellsTest, ShippedMasksGiveThePicturePathsCellsAtEveryFrameSize) {
  int masks = 0;
  for (const QVariant& entry : SBFrameFactory::allFrameGrids().value_or(QVariantList{})) {
    const QVariantMap grid = entry.toMap();
    const QString path =
        platform::foundation::Bundle::main().pathForResource(grid.value(SBGridKey::mask).toString(), "png");
    // Classic layouts and shaped ones without a mask picture have nothing to compare.
    if (!grid.value(SBGridKey::isCustom).toBool() || path.isEmpty()) continue;
    ++masks;
    for (const QSizeF& size : frameFactoryMaskCellsOutputSizes) {
      // Compares number, order and exact coordinates of the cells, and also whether there is a
      // result at all.
      EXPECT_EQ(SBFrameFactory(size).generateCustomFrames(grid), pictureCells(path, size))
          << grid.value(SBGridKey::mask).toString().toStdString() << " at " << size.width() << "×" << size.height();
    }
  }
  EXPECT_GE(masks, 26);
}

TEST_F(SBFrameFactoryMaskCellsTest, MasksOfEveryPictureKindGiveThePicturePathsCells) {
  const QString root = useOwnResources();
  const std::pair<const char*, QImage::Format> kinds[] = {
      {"grey", QImage::Format_Grayscale8}, {"grey16", QImage::Format_Grayscale16},
      {"mono", QImage::Format_Mono},       {"rgb", QImage::Format_RGB32},
      {"rgba", QImage::Format_ARGB32},     {"indexed", QImage::Format_Indexed8}};
  const auto pathOf = [&](const char* name) { return root + QLatin1Char('/') + name + QStringLiteral(".png"); };
  // All are written before the first lookup, which lists the resource folder.
  for (const auto& [name, format] : kinds) ASSERT_TRUE(cellsPicture(format).save(pathOf(name), "PNG")) << name;
  for (const auto& [name, format] : kinds) {
    const QString path = pathOf(name);
    // One size for each scaling case: unscaled, 4/3 and 1.5.
    for (const QSizeF& size : {QSizeF(960, 960), QSizeF(1280, 1280), QSizeF(1920, 1080)}) {
      const auto expected = pictureCells(path, size);
      // Without this, two missing results would compare equal and the kind would pass untested.
      ASSERT_TRUE(expected) << name;
      EXPECT_EQ(SBFrameFactory(size).generateCustomFrames(maskLayout(name)), expected)
          << name << " at " << size.width() << "×" << size.height();
    }
  }
}

TEST_F(SBFrameFactoryMaskCellsTest, PicturesLargerThanAMaskCanBeAreRefusedOfEitherKind) {
  const QString root = useOwnResources();
  struct Case {
    const char* name;
    int width;
    QImage::Format format;
    bool read;
  };
  // The limit lies between widths 2048 and 2049. Grey and colour are both tried past it, so
  // neither way of reading can skip the check.
  for (const Case& c :
       {Case{"widest", 2048, QImage::Format_Grayscale8, true}, Case{"tooWide", 2049, QImage::Format_Grayscale8, false},
        Case{"tooWideInColour", 2049, QImage::Format_RGB32, false}}) {
    QImage picture(c.width, 64, c.format);
    picture.fill(Qt::black);
    // The painter is a temporary that ends with this statement, so the picture is complete when it
    // is saved. The white square makes sure there is a cell to find, leaving the width as the only
    // reason for refusal.
    QPainter(&picture).fillRect(QRect(8, 8, 48, 48), Qt::white);
    ASSERT_TRUE(picture.save(root + QLatin1Char('/') + c.name + QStringLiteral(".png"), "PNG"));
    const auto cells = SBFrameFactory({960, 960}).generateCustomFrames(maskLayout(QString::fromLatin1(c.name)));
    EXPECT_EQ(cells.has_value(), c.read) << c.name;
  }
}

TEST_F(SBFrameFactoryMaskCellsTest, ATruncatedGreyMaskIsReadAsThePicturePathReadsIt) {
  const QString root = useOwnResources();
  const QString whole = root + QStringLiteral("/whole.png");
  ASSERT_TRUE(cellsPicture(QImage::Format_Grayscale8).save(whole, "PNG"));
  QFile source(whole);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  QFile cut(root + QStringLiteral("/cut.png"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // Half of the bytes keep the signature and header but break off the compressed rows.
  cut.write(bytes.left(bytes.size() / 2));
  // Closing flushes the bytes to disk before either reader opens the file.
  cut.close();
  // No particular result is required, only the same one from both readers, be it cells or none.
  EXPECT_EQ(SBFrameFactory({960, 960}).generateCustomFrames(maskLayout(QStringLiteral("cut"))),
            pictureCells(cut.fileName(), {960, 960}));
}

TEST_F(SBFrameFactoryMaskCellsTest, GreyMasksWithEveryRowFilterOrAFaultyChunkAreReadAsThePicturePathReadsThem) {
  const QString root = useOwnResources();
  const QByteArray filtered = pngWithEveryFilter(cellsPicture(QImage::Format_Grayscale8));
  QByteArray damaged = filtered;
  // The last 16 bytes are the checksum of IDAT and the empty IEND chunk, so offset −30 falls in
  // the compressed data. One bit is flipped and the stored checksum left alone, so the two no
  // longer agree.
  damaged[damaged.size() - 30] = static_cast<char>(damaged[damaged.size() - 30] ^ 0x10);
  // A chunk whose name is not four letters: a sound checksum does not make the file sound.
  const QByteArray misnamed = filtered.left(33) + chunk("12ab", "x") + filtered.mid(33);
  const std::pair<const char*, QByteArray> files[] = {
      {"filters", filtered}, {"damaged", damaged}, {"misnamed", misnamed}};
  for (const auto& [name, bytes] : files) {
    QFile file(root + QLatin1Char('/') + name + QStringLiteral(".png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Proves that the handwritten file can be read at all; otherwise its comparison could pass with
  // nothing on both sides.
  ASSERT_TRUE(pictureCells(root + QStringLiteral("/filters.png"), {960, 960}));
  for (const auto& [name, bytes] : files) {
    for (const QSizeF& size : {QSizeF(960, 960), QSizeF(1280, 1280)}) {
      EXPECT_EQ(SBFrameFactory(size).generateCustomFrames(maskLayout(name)),
                pictureCells(root + QLatin1Char('/') + name + QStringLiteral(".png"), size))
          << name << " at " << size.width() << "×" << size.height();
    }
  }
}

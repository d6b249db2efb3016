#pragma once

#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform::media {

enum class PixelFormat {
  BGRA32,  // blue, green, red, premultiplied alpha in memory
  ARGB32,  // alpha, red, green, blue in memory
  // Two planes: luma, then interleaved blue and red difference at half width and
  // half height; video range (luma 16 to 235).
  YCbCr420BiPlanarVideoRange,
};

// How a frame's colours are to be read, as its decoder found them in the
// stream, by FFmpeg's names ("bt709", "smpte170m", ...); empty when unknown.
struct ColorAttachments {
  QString colorPrimaries;
  QString transferFunction;
  QString yCbCrMatrix;

  bool isEmpty() const { return colorPrimaries.isEmpty() && transferFunction.isEmpty() && yCbCrMatrix.isEmpty(); }
  // The same with each empty field named "unknown", FFmpeg's name for an unspecified tag:
  // what a writer needs to leave a tag out, as it fills an empty field with its default.
  ColorAttachments withEmptyNamedUnknown() const {
    const auto named = [](const QString& tag) { return tag.isEmpty() ? QStringLiteral("unknown") : tag; };
    return {named(colorPrimaries), named(transferFunction), named(yCbCrMatrix)};
  }
  bool operator==(const ColorAttachments&) const = default;
};

// One video frame in memory, shared by the decoders, compositors, writers and
// whoever draws into it. The pixels are reachable only while the buffer is locked:
// a read-only lock gives the constant address, a read-write lock the writable one.
// Rows of every plane start on 64-byte boundaries, so a row may hold more bytes
// than its pixels need; walk rows by bytesPerRow.
class PixelBuffer {
 public:
  enum class LockMode { ReadOnly, ReadWrite };

  // Holds a lock for its own lifetime.
  class ScopedLock {
   public:
    ScopedLock(PixelBuffer& buffer, LockMode mode);
    ~ScopedLock();
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

   private:
    PixelBuffer& buffer_;
    LockMode mode_;
  };

  static constexpr int maximumSide = 16384;
  static constexpr std::size_t rowAlignment = 64;

  // A zero-filled buffer; null when a side is not in 1...maximumSide or memory runs out.
  static std::shared_ptr<PixelBuffer> create(QSize size, PixelFormat format);

  ~PixelBuffer();
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  PixelFormat pixelFormat() const { return format_; }
  int width() const { return size_.width(); }
  int height() const { return size_.height(); }
  QSize size() const { return size_; }

  int planeCount() const;
  int widthOfPlane(int plane) const;
  int heightOfPlane(int plane) const;
  std::size_t bytesPerRow(int plane = 0) const;

  // Locks nest and may be held by several threads at once. Unlocking a mode that
  // is not held answers false and changes nothing.
  void lock(LockMode mode);
  bool unlock(LockMode mode);

  // Set by whoever fills the buffer, before it shares it; empty at first.
  const ColorAttachments& colorAttachments() const { return colorAttachments_; }
  void setColorAttachments(const ColorAttachments& attachments) { colorAttachments_ = attachments; }

  // Null unless a read-write lock is held, or for a plane the buffer does not have.
  std::uint8_t* baseAddress(int plane = 0);
  // Null unless some lock is held, or for a plane the buffer does not have.
  const std::uint8_t* constBaseAddress(int plane = 0) const;

 private:
  struct Plane {
    QSize size;
    std::size_t bytesPerRow = 0;
    std::size_t offset = 0;
  };
  struct AlignedDelete {
    void operator()(std::uint8_t* data) const;
  };

  PixelBuffer(QSize size, PixelFormat format);
  bool isPlane(int plane) const;

  QSize size_;
  PixelFormat format_;
  Plane planes_[2];
  std::unique_ptr<std::uint8_t[], AlignedDelete> memory_;
  ColorAttachments colorAttachments_;
  mutable std::mutex lockMutex_;
  int readOnlyLocks_ = 0;
  int readWriteLocks_ = 0;
};

}  // namespace platform::media
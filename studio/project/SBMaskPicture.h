#pragma once

#include <opencv2/core.hpp>

#include <QString>

#include <cstddef>
#include <vector>

// Reads the mask pictures of shaped layouts into grey matrices, reusing its buffers
// from mask to mask: touching fresh pages costs more than decoding, scaling and
// searching a mask. One object serves one thread.
class SBMaskPicture {
 public:
  // A mask is drawn for the smaller frame of its ratio; larger pictures are refused
  // before anything is allocated for them.
  static constexpr int largestSide = 2048;
  // Buffers up to this size are kept for the next mask (the shipped masks scaled for
  // the largest frames fit); larger ones are given back.
  static constexpr std::size_t retainedBytes = std::size_t{4} << 20;

  // The picture's grey samples, in a buffer of this object that the next read
  // reuses; empty when the file cannot be read or is larger than a mask can be.
  cv::Mat read(const QString& path);
  // A rows × columns grey matrix over a buffer of this object, uninitialised.
  cv::Mat framedMatrix(int rows, int columns);
  // Gives back the buffers a large picture made grow; call it once a mask is done with.
  void releaseLargeBuffers();

 private:
  std::vector<uchar> compressed_;
  std::vector<uchar> inflated_;
  std::vector<uchar> framed_;
};

#pragma once

class SBVocalyneProjectStitchInfoView;

// Hears how the collage-app promotion sheet was closed; both are optional.
class SBVocalyneProjectStitchInfoViewDelegate {
 public:
  virtual ~SBVocalyneProjectStitchInfoViewDelegate() = default;
  // The user chose the download button.
  virtual void sbVocalyneProjectStitchInfoViewDidFinish(SBVocalyneProjectStitchInfoView&) {}
  // The user tapped outside the movie.
  virtual void sbVocalyneProjectStitchInfoViewDidCancel(SBVocalyneProjectStitchInfoView&) {}
};

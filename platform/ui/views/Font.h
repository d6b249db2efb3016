#pragma once

#include <QFont>
#include <QString>

namespace platform::ui {

// A face name and a point size, as screens name them. Faces map onto installed
// families so text measures the same on every machine; one point is one pixel
// at scale 1.
class Font {
 public:
  Font();
  Font(QString faceName, double pointSize);

  static Font systemFont(double pointSize);
  static Font boldSystemFont(double pointSize);

  const QString& faceName() const { return faceName_; }
  double pointSize() const { return pointSize_; }
  Font withSize(double pointSize) const { return {faceName_, pointSize}; }

  QFont qfont() const;
  double lineHeight() const;

  bool operator==(const Font& other) const = default;

 private:
  QString faceName_;
  double pointSize_;
};

}  // namespace platform::ui

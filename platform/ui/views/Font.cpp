#include "platform/ui/views/Font.h"

#include <QFontMetricsF>
#include <QHash>

namespace platform::ui {

namespace {
const QString systemFace = QStringLiteral("System");
const QString boldSystemFace = QStringLiteral("System-Bold");

struct Face {
  QString family;
  int weight;
};

// Faces the screens name, on the families the build installs (fonts-lato).
Face faceFor(const QString& name) {
  static const QHash<QString, Face> faces = {
      {QStringLiteral("Avenir-Black"), {QStringLiteral("Lato"), QFont::Black}},
      {QStringLiteral("Avenir-Heavy"), {QStringLiteral("Lato"), QFont::Bold}},
      {QStringLiteral("Avenir-Medium"), {QStringLiteral("Lato"), QFont::Medium}},
      {QStringLiteral("Avenir-Book"), {QStringLiteral("Lato"), QFont::Normal}},
      {QStringLiteral("Avenir-Roman"), {QStringLiteral("Lato"), QFont::Normal}},
      {QStringLiteral("Avenir-Light"), {QStringLiteral("Lato"), QFont::Light}},
      {systemFace, {QStringLiteral("Lato"), QFont::Normal}},
      {boldSystemFace, {QStringLiteral("Lato"), QFont::Bold}},
  };
  const auto it = faces.find(name);
  if (it != faces.end()) return *it;
  // Other faces are asked for by family name; fontconfig falls back to a near one.
  return {name.section(QLatin1Char('-'), 0, 0),
          name.endsWith(QLatin1String("-Bold")) ? int(QFont::Bold) : int(QFont::Normal)};
}
}  // namespace

Font::Font() : Font(systemFace, 17) {}
Font::Font(QString faceName, double pointSize) : faceName_(std::move(faceName)), pointSize_(pointSize) {}

Font Font::systemFont(double pointSize) { return {systemFace, pointSize}; }
Font Font::boldSystemFont(double pointSize) { return {boldSystemFace, pointSize}; }

QFont Font::qfont() const {
  const Face face = faceFor(faceName_);
  QFont font(face.family);
  font.setWeight(QFont::Weight(face.weight));
  // Pixel sizes keep measurements free of the screen's resolution.
  font.setPixelSize(qMax(1, qRound(pointSize_)));
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

double Font::lineHeight() const { return QFontMetricsF(qfont()).height(); }

}  // namespace platform::ui

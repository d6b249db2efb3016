/*
 * Turns a face name and a point size into a QFont. A Font keeps just these two values; qfont()
 * looks the name up in a table of installed families, then applies weight, slant, pixel size and
 * hinting, and lineHeight() measures the result. A name missing from the table is cut at its first
 * hyphen to get a family. Nothing but the table is kept between calls, so each qfont() call builds
 * its font afresh.
 */
#include "platform/ui/views/Font.h"

#include <QFontMetricsF>
#include <QHash>

namespace platform::ui {

namespace {
// Functions, not globals: fonts are made by other files' globals too, which may be
// initialised first.
QString systemFace() { return QStringLiteral("System"); }
// The table and boldSystemFont() both take the name from here, so they can't drift apart; without
// a matching entry faceFor() would ask for a family called System.
QString boldSystemFace() { return QStringLiteral("System-Bold"); }

// What a face name resolves to. The defaults let a table entry give just a family: Arial becomes
// Liberation Sans, normal weight, upright.
struct Face {
  QString family;
  // An int, so that the table's enum values and the fallback's computed weight both fit; qfont()
  // casts it back.
  int weight = QFont::Normal;
  bool italic = false;
};

// Faces the screens name, on the free families the build installs (fonts-lato for
// the app's own faces; for the watermark faces the closest Debian font packages
// offer, named beside each group).
Face faceFor(const QString& name) {
  // Built once, on the first call. Keys must match exactly, case included: "arial" misses the
  // Arial entry and goes to the fallback below.
  static const QHash<QString, Face> faces = {
      {QStringLiteral("Avenir-Black"), {QStringLiteral("Lato"), QFont::Black}},
      {QStringLiteral("Avenir-Heavy"), {QStringLiteral("Lato"), QFont::Bold}},
      {QStringLiteral("Avenir-Medium"), {QStringLiteral("Lato"), QFont::Medium}},
      {QStringLiteral("Avenir-MediumOblique"), {QStringLiteral("Lato"), QFont::Medium, true}},
      {QStringLiteral("Avenir-Book"), {QStringLiteral("Lato"), QFont::Normal}},
      {QStringLiteral("Avenir-Roman"), {QStringLiteral("Lato"), QFont::Normal}},
      {QStringLiteral("Avenir-Light"), {QStringLiteral("Lato"), QFont::Light}},
      {systemFace(), {QStringLiteral("Lato"), QFont::Normal}},
      {boldSystemFace(), {QStringLiteral("Lato"), QFont::Bold}},
      // fonts-liberation2, fonts-urw-base35
      {QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")}},
      {QStringLiteral("Courier"), {QStringLiteral("Nimbus Mono PS")}},
      {QStringLiteral("HelveticaNeue"), {QStringLiteral("Nimbus Sans")}},
      {QStringLiteral("HelveticaNeue-CondensedBlack"), {QStringLiteral("Nimbus Sans Narrow"), QFont::Bold}},
      {QStringLiteral("Baskerville"), {QStringLiteral("P052")}},
      {QStringLiteral("Bodoni 72"), {QStringLiteral("C059")}},
      {QStringLiteral("Copperplate"), {QStringLiteral("URW Bookman")}},
      {QStringLiteral("SerreriaSobria"), {QStringLiteral("URW Bookman")}},
      {QStringLiteral("Futura"), {QStringLiteral("URW Gothic")}},
      {QStringLiteral("Futura-CondensedMedium"), {QStringLiteral("URW Gothic"), QFont::DemiBold}},
      {QStringLiteral("Zapfino"), {QStringLiteral("Z003")}},
      {QStringLiteral("SerreriaExtravagante"), {QStringLiteral("Z003")}},
      // fonts-cantarell, fonts-gnutypewriter, fonts-nanum-extra
      {QStringLiteral("Cantarell-Oblique"), {QStringLiteral("Cantarell"), QFont::Normal, true}},
      {QStringLiteral("AmericanTypewriter"), {QStringLiteral("GNUTypewriter")}},
      {QStringLiteral("AmericanTypewriter-CondensedLight"), {QStringLiteral("GNUTypewriter")}},
      {QStringLiteral("NanumPen"), {QStringLiteral("Nanum Pen Script")}},
      // fonts-dancingscript, fonts-kristi, fonts-kaushanscript: hands and brushes
      {QStringLiteral("Bradley Hand"), {QStringLiteral("Dancing Script")}},
      {QStringLiteral("Pecita"), {QStringLiteral("Dancing Script")}},
      {QStringLiteral("RugeBoogie-Regular"), {QStringLiteral("Dancing Script")}},
      {QStringLiteral("Brivido"), {QStringLiteral("Kristi")}},
      {QStringLiteral("Calligraffitti-Regular"), {QStringLiteral("Kristi")}},
      {QStringLiteral("PermanentMarker-Regular"), {QStringLiteral("Kaushan Script")}},
      {QStringLiteral("Knewave-Regular"), {QStringLiteral("Kaushan Script")}},
      {QStringLiteral("H0bbyofnight"), {QStringLiteral("Kaushan Script")}},
      // fonts-comic-neue, fonts-tomsontalks: lettering
      {QStringLiteral("AmaticSC-Regular"), {QStringLiteral("Comic Neue"), QFont::Light}},
      {QStringLiteral("Noteworthy"), {QStringLiteral("Comic Neue")}},
      {QStringLiteral("Dashley-Regular"), {QStringLiteral("Tomson Talks")}},
      {QStringLiteral("Stopmotion"), {QStringLiteral("Tomson Talks")}},
      {QStringLiteral("otfpoc"), {QStringLiteral("Tomson Talks")}},
      // fonts-league-spartan, fonts-roboto-slab, fonts-quicksand, fonts-leckerli-one: display
      {QStringLiteral("Bangers-Regular"), {QStringLiteral("League Spartan"), QFont::Black}},
      {QStringLiteral("RacingSansOne-Regular"), {QStringLiteral("League Spartan"), QFont::ExtraBold}},
      {QStringLiteral("J.M.Nexus-Grotesque"), {QStringLiteral("League Spartan")}},
      {QStringLiteral("Modulo"), {QStringLiteral("League Spartan"), QFont::Light}},
      {QStringLiteral("BlackOpsOne-Regular"), {QStringLiteral("Roboto Slab"), QFont::Black}},
      {QStringLiteral("KellySlab-Regular"), {QStringLiteral("Roboto Slab")}},
      {QStringLiteral("FredokaOne-Regular"), {QStringLiteral("Quicksand"), QFont::Bold}},
      {QStringLiteral("ContrailOne-Regular"), {QStringLiteral("Quicksand"), QFont::Bold}},
      {QStringLiteral("Megrim"), {QStringLiteral("Quicksand"), QFont::Light}},
      {QStringLiteral("SansGuiltWafer"), {QStringLiteral("Leckerli One")}},
      // fonts-train, fonts-cabinsketch, fonts-sixtyfour: outlines, sketches and dots
      {QStringLiteral("Beon-Regular"), {QStringLiteral("Train One")}},
      {QStringLiteral("Creepster-Regular"), {QStringLiteral("Cabin Sketch")}},
      {QStringLiteral("Press Start 2P"), {QStringLiteral("C-64")}},
      {QStringLiteral("Dotrice-Bold"), {QStringLiteral("C-64")}},
      {QStringLiteral("dpuntillasB-ToTipToe"), {QStringLiteral("C-64")}},
  };
  const auto it = faces.find(name);
  // Past this line an ending of -Bold is the one style recognised: Menlo-Bold gives the family
  // Menlo in bold, while Menlo-BoldItalic gives Menlo at normal weight and upright.
  if (it != faces.end()) return *it;
  // Other faces are asked for by family name; fontconfig falls back to a near one.
  return {name.section(QLatin1Char('-'), 0, 0),
          name.endsWith(QLatin1String("-Bold")) ? int(QFont::Bold) : int(QFont::Normal)};
}
}  // namespace

Font::Font() : Font(systemFace(), 17) {}
// Takes name and size unchecked; an unknown face or a size of zero is dealt with when qfont()
// resolves them.
Font::Font(QString faceName, double pointSize) : faceName_(std::move(faceName)), pointSize_(pointSize) {}

Font Font::systemFont(double pointSize) { return {systemFace(), pointSize}; }
Font Font::boldSystemFont(double pointSize) { return {boldSystemFace(), pointSize}; }

// Sizes step in whole pixels: 15.3 gives 15, 15.5 gives 16, and 0.3 or a negative size gives 1,
// because Qt rejects pixel sizes of zero or less. Two Fonts of slightly different size can
// therefore give equal QFonts while comparing unequal themselves.
QFont Font::qfont() const {
  const Face face = faceFor(faceName_);
  QFont font(face.family);
  font.setWeight(QFont::Weight(face.weight));
  font.setItalic(face.italic);
  // Pixel sizes keep measurements free of the screen's resolution.
  font.setPixelSize(qMax(1, qRound(pointSize_)));
  // Without hinting, glyphs keep their designed proportions instead of snapping to the pixel grid,
  // so text widths follow the size closely.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Ascent plus descent, without the leading between lines. It comes from the mapped family, so it
// needn't equal the point size.
double Font::lineHeight() const { return QFontMetricsF(qfont()).height(); }

}  // namespace platform::ui

/*
 * Names the font faces the studio uses and the ones it offers for watermark text. The "custom"
 * functions forward to the "app" ones, so a face changed there changes on both the studio and the
 * music screens.
 */
#include "studio/common/SBMusicFontExtensions.h"

using platform::ui::Font;

Font sbAppBoldFontWithSize(double size) { return {QStringLiteral("Avenir-Black"), size}; }
Font sbAppMediumFontWithSize(double size) { return {QStringLiteral("Avenir-Medium"), size}; }
// Regular text uses the Light cut of Avenir, just as bold uses Black.
Font sbAppRegularFontWithSize(double size) { return {QStringLiteral("Avenir-Light"), size}; }
Font sbBoldCustomFontWithSize(double size) { return sbAppBoldFontWithSize(size); }
Font sbMediumCustomFontWithSize(double size) { return sbAppMediumFontWithSize(size); }
Font sbRegularCustomFontWithSize(double size) { return sbAppRegularFontWithSize(size); }

const QStringList& fontTextSupportedArray() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The default watermark attributes name "Avenir-Black", so that entry has to stay for the
  // editor to find the default face.
  static const QStringList faces{
      "AmaticSC-Regular",
      "AmericanTypewriter-CondensedLight",
      "AmericanTypewriter",
      "Avenir-Black",
      "Arial",
      "Baskerville",
      "Bangers-Regular",
      "BlackOpsOne-Regular",
      "Beon-Regular",
      "Bodoni 72",
      "Bradley Hand",
      "Brivido",
      "Calligraffitti-Regular",
      "Cantarell-Oblique",
      "Copperplate",
      "ContrailOne-Regular",
      "Courier",
      "Creepster-Regular",
      "Dashley-Regular",
      "dpuntillasB-ToTipToe",
      "Dotrice-Bold",
      "FredokaOne-Regular",
      "Futura-CondensedMedium",
      "Futura",
      "HelveticaNeue-CondensedBlack",
      "HelveticaNeue",
      "H0bbyofnight",
      "J.M.Nexus-Grotesque",
      "KellySlab-Regular",
      "Knewave-Regular",
      "Megrim",
      "Modulo",
      "NanumPen",
      "Noteworthy",
      "otfpoc",
      "Pecita",
      "PermanentMarker-Regular",
      "Press Start 2P",
      "SansGuiltWafer",
      "SerreriaExtravagante",
      "SerreriaSobria",
      "Stopmotion",
      "RacingSansOne-Regular",
      "RugeBoogie-Regular",
      "Zapfino",
  };
  return faces;
}

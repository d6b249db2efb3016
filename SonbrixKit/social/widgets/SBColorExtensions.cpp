/*
 * Supplies the palette as functions that build a colour per call, plus two lookups: one from a
 * category number and one from hexadecimal text. Several names carry equal values written out
 * separately, such as sbFeedBlueColor and sonbrixShareBlueColor, so changing one leaves its twin
 * as it was.
 */
#include "SonbrixKit/social/widgets/SBColorExtensions.h"

namespace {
// Components run from 0 to 255 here and from 0 to 1 in fractions; the two scales must not be
// mixed.
QColor levels(int red, int green, int blue) { return QColor(red, green, blue); }
QColor fractions(double red, double green, double blue) { return QColor::fromRgbF(red, green, blue); }
}  // namespace

QColor qxVineColor() { return levels(42, 180, 125); }
QColor qxVineGrayTextColor() { return levels(142, 142, 142); }
QColor sbFeedDarkBackgroundColor() { return levels(25, 25, 25); }
QColor sbFeedLightBackgroundColor() { return levels(214, 214, 214); }
QColor sbFeedCellSelectedColor() { return levels(242, 242, 242); }
QColor sbFeedEmptyImageBackgroundColor() { return levels(0, 0, 0); }
QColor sbFeedVeryDarkTextColor() { return levels(17, 17, 17); }
QColor sbFeedDarkTextColor() { return levels(117, 117, 117); }
QColor sbProfileTextColor() { return levels(153, 153, 153); }
QColor sbFeedLightTextColor() { return levels(135, 135, 135); }
QColor sbFeedBlueColor() { return levels(37, 163, 186); }
QColor sbFeedRedColor() { return levels(227, 27, 52); }
QColor sbFeedGreenColor() { return levels(62, 182, 32); }
QColor sbFeedGrayColor() { return levels(82, 82, 82); }
QColor sbFeedGrayButtonColor() { return levels(220, 219, 219); }
QColor sbFeedGraySearchColor() { return levels(154, 154, 154); }
QColor sbFeedInstagramColor() { return levels(53, 91, 125); }
QColor sbFeedVineColor() { return levels(42, 180, 125); }
QColor sbFeedTwitterColor() { return levels(74, 149, 216); }
QColor sbLineColor() { return levels(193, 193, 193); }
QColor sbLineColorLight() { return levels(213, 213, 213); }
QColor sbTextColor() { return levels(93, 93, 93); }
QColor sbTextHighLightColor() { return levels(9, 164, 184); }
QColor sbButtonAcceptColor() { return levels(9, 164, 184); }
QColor sbButtonRedAcceptColor() { return fractions(0.922, 0.133, 0.227); }
QColor sbButtonIgnoreColor() { return levels(123, 123, 123); }
QColor sbButtonUnavaibleBackgroundColor() { return fractions(0.918, 0.918, 0.918); }
QColor sbButtonUnavaibleTextColor() { return fractions(0.373, 0.373, 0.373); }
QColor sbButtonIgnoreUnavaibleTextColor() { return fractions(0.839, 0.839, 0.839); }
QColor sbActivitiesTextColor() { return fractions(0.208, 0.208, 0.208); }
QColor sbAppnameColor() { return fractions(0.09, 0.643, 0.714); }
QColor sbRowActionColor() { return fractions(0.953, 0.953, 0.953); }
QColor sonbrixShareGrayBackgroundColor() { return levels(242, 242, 242); }
QColor sonbrixShareGrayColor() { return levels(158, 158, 158); }
QColor sonbrixShareGrayTextColor() { return levels(70, 70, 70); }
QColor sonbrixShareDarkHeaderColor() { return levels(30, 30, 30); }
QColor sonbrixShareRedColor() { return levels(220, 38, 41); }
QColor sonbrixShareBlueColor() { return levels(37, 163, 186); }

QColor getCategoryColorForID(qint64 categoryId) {
  static const QColor categories[] = {levels(246, 63, 91),   levels(166, 216, 103), levels(101, 207, 233),
                                      levels(244, 120, 156), levels(47, 156, 227),  levels(140, 108, 209),
                                      levels(232, 153, 74)};
  // The range check must come before the table is indexed, and its upper limit must equal the
  // number of entries. Id 1 reads entry 0 and id 7 reads entry 6.
  if (categoryId < 1 || categoryId > 7) return levels(33, 159, 78);
  return categories[categoryId - 1];
}

// Counts the leading hexadecimal digits before converting, because toUInt rejects a whole string
// that holds any other character. "#FF8000" gives 255, 128, 0. The number is not padded, so "#FFF"
// reads as 0x000FFF and gives 0, 15, 255.
QColor sbColorFromHexString(const QString& text) {
  // The first character is dropped whatever it is, so "FF8000" without a "#" reads as F8000 and
  // gives 15, 128, 0.
  const QString digits = text.mid(1);
  qsizetype length = 0;
  while (length < digits.size() && QStringLiteral("0123456789abcdefABCDEF").contains(digits[length])) ++length;
  // Past eight digits the number no longer fits, and reads as the largest one.
  const quint32 value = length > 8 ? 0xFFFFFFFFu : digits.left(length).toUInt(nullptr, 16);
  // Only the low 24 bits count: in an eight-digit number the first two digits are ignored, and
  // more than eight digits give white.
  return levels((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

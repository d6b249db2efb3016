/*
 * Serves fixed lookups: aspect ratios by number or text, library strings, a date pattern and
 * upload status texts. The ratio functions all draw on one table, by linear search or through a
 * map built from it. The map, the bundle folder and the date pattern are function-local statics,
 * created on first use and then returned by reference.
 */
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"

#include <array>

namespace {

struct AspectRatio {
  int number;
  const char* text;
  double multiplier;
};

// The multiplier inverts the text, so 16:9 gives 9.0 / 16.0 = 0.5625. The 1:1 row must stay first,
// since it is the fallback for unknown numbers.
constexpr std::array<AspectRatio, 8> aspectRatios{{
    {1, "1:1", 1.0},
    {2, "4:3", 3.0 / 4.0},
    {3, "3:4", 4.0 / 3.0},
    {4, "4:5", 5.0 / 4.0},
    {5, "3:2", 2.0 / 3.0},
    {6, "2:3", 3.0 / 2.0},
    {7, "16:9", 9.0 / 16.0},
    {8, "9:16", 16.0 / 9.0},
}};

const AspectRatio& aspectRatio(int number) {
  for (const AspectRatio& ratio : aspectRatios) {
    if (ratio.number == number) return ratio;
  }
  return aspectRatios.front();
}

}  // namespace

const QMap<QString, int>& SBCoreKitConstants::aspectRatioStringMappings() {
  static const QMap<QString, int> mappings = [] {
    QMap<QString, int> texts;
    for (const AspectRatio& ratio : aspectRatios) texts.insert(QString::fromLatin1(ratio.text), ratio.number);
    return texts;
  }();
  return mappings;
}

// No row has the number 0, so passing that result to the number lookups yields the 1:1 row.
int SBCoreKitConstants::aspectRatioFromString(const QString& text) {
  return aspectRatioStringMappings().value(text, 0);
}

QString SBCoreKitConstants::stringForAspectRatio(int number) { return QString::fromLatin1(aspectRatio(number).text); }

double SBCoreKitConstants::multiplierForAspectRatio(int number) { return aspectRatio(number).multiplier; }

QString SBCoreKitConstants::sonbrixStringsBundle() {
  static const QString folder =
      platform::foundation::Bundle::main().resourceRoot() + QStringLiteral("/SonbrixKitStrings.bundle");
  return folder;
}

QString SBCoreKitConstants::localizedString(const QString& key) {
  return platform::foundation::Localization::localizedStringInBundle(sonbrixStringsBundle(), key,
                                                                     QStringLiteral("SonbrixKit"));
}

const platform::mapping::DatePattern& SBCoreKitConstants::dateFormatter() {
  static const platform::mapping::DatePattern pattern(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSZ"));
  return pattern;
}

QString SBCoreKitConstants::statusToString(int status) {
  static const std::array<const char*, 3> texts{"Preparing...", "Uploading...", "Authenticating..."};
  // Negatives are rejected before the cast to size_t, so -1 and 3 both give an empty string.
  if (status < 0 || status >= int(texts.size())) return {};
  return localizedString(QString::fromLatin1(texts[size_t(status)]));
}

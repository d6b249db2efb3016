/*
 * Looks up the lower-cased domain in a fixed table and, failing that, repairs an ending of "con".
 * The result is only a suggestion; the caller's address is not changed.
 */
#include "SonbrixKit/account/SBEmailTypos.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace {
// Groups in the order they are tried: the misspellings, then the domain they mean.
const std::vector<std::pair<QStringList, QString>>& misspellings() {
  // Entries must be lower case, because the lookup lowers the typed domain first.
  static const std::vector<std::pair<QStringList, QString>> groups{
      {{"gmail.comcom", "gmail.co",   "gmail.cm",   "gmail.comm",  "gmail.coom", "gmail.cim", "gmail.xom",
        "gmail.vom",    "gmail.cpm",  "gmal.com",   "gmil.com",    "gmai.com",   "gail.com",  "gmaill.com",
        "gmmail.com",   "gmaiil.com", "gmaila.com", "gamil.com",   "gmial.com",  "gmali.com", "mgail.com",
        "gmaik.com",    "gmsil.com",  "gnail.com",  "fmail.com",   "hmail.com",  "gmaul.com", "gmaio.com",
        "g.mail.com",   "gm.ail.com", "com.gmail",  "gmail.co.uk", "gmail.fr",   "gmail.de"},
       "gmail.com"},
      {{"icoud.com", "iclod.com", "iclould.com", "icloudd.com", "icloid.com", "ucloud.com", "ocloud.com",
        "icloud.com.au", "icloud.co"},
       "icloud.com"},
      {{"yaho.com", "yahooo.com", "tahoo.com", "yajoo.com"}, "yahoo.com"},
      {{"hotmaul.com", "hotmsil.com"}, "hotmail.com"},
      {{"iutlook.com"}, "outlook.com"},
      {{"yandex.tu"}, "yandex.ru"},
      {{"att.att.net"}, "att.net"},
  };
  return groups;
}
}  // namespace

std::optional<QString> sbSuggestedEmail(const QString& address) {
  const QStringList parts = address.split(QLatin1Char('@'));
  if (parts.size() != 2) return std::nullopt;
  const QString domain = parts[1].toLower();
  for (const auto& [wrong, right] : misspellings()) {
    if (wrong.contains(domain)) return parts[0] + QLatin1Char('@') + right;
  }
  if (address.section(QLatin1Char('.'), -1) == QLatin1String("con")) return address.chopped(3) + QStringLiteral("com");
  return std::nullopt;
}

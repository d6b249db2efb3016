/*
 * Builds the styled "with ..." line of a post in two steps: others() drops the owner from the
 * collaborators, and text() joins the remaining names with localised separators. The names and the
 * words between them are appended as separate runs because they differ in font and colour.
 */
#include "SonbrixKit/feed/SBCollaboratorsLine.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

namespace SBCollaboratorsLine {

namespace {
QString localized(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

platform::ui::AttributedString separator(const QString& text) {
  return platform::ui::AttributedString(text, mediumSBFeedFontWithSize(12), sbProfileTextColor());
}
}  // namespace

QList<std::shared_ptr<SBCollaborator>> others(const SBMediaPost& post) {
  QList<std::shared_ptr<SBCollaborator>> result;
  for (const auto& each : post.collaborators) {
    if (each->profileID != post.profileID) result << each;
  }
  return result;
}

platform::ui::AttributedString text(const QList<std::shared_ptr<SBCollaborator>>& others) {
  if (others.isEmpty()) return {};
  platform::ui::AttributedString line = separator(localized("with"));
  for (int index = 0; index < others.size(); ++index) {
    if (!others[index]->username.isEmpty()) {
      line.append(QStringLiteral(" %1").arg(others[index]->username), boldSBFeedFontWithSize(12), sbFeedBlueColor());
    }
    // The word before the last name is chosen by the count. Two names give "with ada and bo";
    // three give "with ada, bo, and cy", where index 0 adds ",", index 1 adds ", and" and index 2
    // adds nothing.
    if (others.size() > 1 && index == others.size() - 2) {
      line.append(
          separator((others.size() == 2 ? QStringLiteral(" %1") : QStringLiteral(", %1")).arg(localized("and"))));
    } else if (index != others.size() - 1) {
      line.append(separator(localized(",")));
    }
  }
  return line;
}

}  // namespace SBCollaboratorsLine

#pragma once

#include "platform/reactive/Command.h"

#include <QColor>
#include <QString>

#include <optional>

// How a profile's action button looks in each of its three states, and what a tap
// runs: the signed-in user's own settings, follow, or following (a tap unfollows).
struct SBProfileActionButtonStyling {
  enum class Kind { settings, follow, following };

  static inline const QString settingsImage = QStringLiteral("SBUserEditSettings.png");
  static inline const QString followImage = QStringLiteral("SBUserFollow.png");
  static inline const QString followingImage = QStringLiteral("SBUserFollowing.png");

  static SBProfileActionButtonStyling settings(platform::reactive::Command action);
  static SBProfileActionButtonStyling follow(platform::reactive::Command action);
  static SBProfileActionButtonStyling following(platform::reactive::Command action);

  // The state, read from the image name as the header views read it.
  Kind kind() const;

  QString image;
  QString imageSelected;  // empty: none
  double borderWidth = 0;
  std::optional<QColor> tintColor;
  std::optional<QColor> borderColor;
  std::optional<QColor> backgroundColor;
  std::optional<platform::reactive::Command> actionCommand;
};

Q_DECLARE_METATYPE(SBProfileActionButtonStyling)

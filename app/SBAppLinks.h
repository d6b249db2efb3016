/*
 * Holds the fixed contact, social, legal, store and shop addresses as inline constants, so the
 * source files that include it share one object for each. Some are whole addresses, others are
 * pieces that need joining before they can be opened.
 */
#pragma once

#include <QString>

// Addresses and store identifiers the studio's screens open: configuration of the
// build, kept together so a release can point them elsewhere.
namespace SBAppLinks {
inline const QString supportEmail = QStringLiteral("support@vocalyne.example");
inline const QString socialAccountName = QStringLiteral("vocalyne");
// Stops after the equals sign, so an account name has to be appended before it points to anyone;
// the Twitter app address below has the same shape.
inline const QString instagramAppPage = QStringLiteral("instagram://user?username=");
inline const QString instagramWebPage = QStringLiteral("https://www.instagram.com/vocalyne");
inline const QString facebookWebPage = QStringLiteral("https://www.facebook.com/vocalyne");
inline const QString twitterAppPage = QStringLiteral("twitter://user?screen_name=");
inline const QString twitterWebPage = QStringLiteral("https://twitter.com/vocalyne");
inline const QString youTubeChannel = QStringLiteral("https://www.youtube.com/c/vocalyne");
inline const QString attributionPage = QStringLiteral("https://vocalyne.example/attribution");
inline const QString termsOfServicePage = QStringLiteral("https://vocalyne.example/terms");
inline const QString privacyPolicyPage = QStringLiteral("https://vocalyne.example/privacy");
inline const QString appStorePage = QStringLiteral("https://apps.vocalyne.example/app/vocalyne");
inline const QString writeReviewPage = QStringLiteral("https://apps.vocalyne.example/app/vocalyne?action=write-review");
// Starts with its own question mark, so it fits only behind an address without a query, such as
// appStorePage; writeReviewPage already has one.
inline const QString referFriendCampaign = QStringLiteral("?ct=refer-a-friend");
inline const QString youthShirtPage = QStringLiteral("https://shop.vocalyne.example/shirt-youth");
inline const QString womenShirtPage = QStringLiteral("https://shop.vocalyne.example/shirt-women");
inline const QString menShirtPage = QStringLiteral("https://shop.vocalyne.example/shirt-men");
}  // namespace SBAppLinks

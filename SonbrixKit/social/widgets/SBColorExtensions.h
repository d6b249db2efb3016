#pragma once

#include <QColor>
#include <QString>

// The service library's palette; every colour is opaque.

QColor qxVineColor();
QColor qxVineGrayTextColor();
QColor sbFeedDarkBackgroundColor();
QColor sbFeedLightBackgroundColor();
QColor sbFeedCellSelectedColor();
QColor sbFeedEmptyImageBackgroundColor();
QColor sbFeedVeryDarkTextColor();
QColor sbFeedDarkTextColor();
QColor sbProfileTextColor();
QColor sbFeedLightTextColor();
QColor sbFeedBlueColor();
QColor sbFeedRedColor();
QColor sbFeedGreenColor();
QColor sbFeedGrayColor();
QColor sbFeedGrayButtonColor();
QColor sbFeedGraySearchColor();
QColor sbFeedInstagramColor();
QColor sbFeedVineColor();
QColor sbFeedTwitterColor();
QColor sbLineColor();
QColor sbLineColorLight();
QColor sbTextColor();
QColor sbTextHighLightColor();
QColor sbButtonAcceptColor();
QColor sbButtonRedAcceptColor();
QColor sbButtonIgnoreColor();
QColor sbButtonUnavaibleBackgroundColor();
QColor sbButtonUnavaibleTextColor();
QColor sbButtonIgnoreUnavaibleTextColor();
QColor sbActivitiesTextColor();
QColor sbAppnameColor();
QColor sbRowActionColor();
QColor sonbrixShareGrayBackgroundColor();
QColor sonbrixShareGrayColor();
QColor sonbrixShareGrayTextColor();
QColor sonbrixShareDarkHeaderColor();
QColor sonbrixShareRedColor();
QColor sonbrixShareBlueColor();

// The colour of a post category 1 to 7; one green for every other id.
QColor getCategoryColorForID(qint64 categoryId);
// "#RRGGBB": the first character is skipped and the hexadecimal digits that follow
// are read as one number; text without any gives black.
QColor sbColorFromHexString(const QString& text);

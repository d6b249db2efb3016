/*
 * Round-trips variants through the store's JSON encoding and checks that value and type both
 * survive. Each encoded value is a pair of kind tag and payload, and containers hold further
 * pairs. Kinds that cannot be kept are refused when encoding and malformed text when decoding,
 * each time with a reason.
 */
#include "platform/store/ValueCoding.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QTransform>
#include <QUrl>

#include <gtest/gtest.h>

using platform::store::ValueCoding::decode;
using platform::store::ValueCoding::encode;

TEST(ValueCodingTest, RestoresEveryKindItKeepsExactly) {
  // Passing 9007199254740993 through a double would turn it into 9007199254740992. Likewise 0.1 +
  // 0.2 is not the double nearest 0.3, so a shortened decimal would fail.
  const QVariantMap nested{
      {"text", QStringLiteral("ünïcode \"quoted\"")},
      {"integer", qlonglong(9007199254740993LL)},  // beyond a double's exact range
      {"double", 0.1 + 0.2},
      {"flag", true},
      {"date", QDateTime(QDate(2026, 12, 14), QTime(5, 7, 17, 123), Qt::UTC)},
      {"data", QByteArray("\x00\x01\xff", 3)},
      {"url", QUrl::fromLocalFile("/tmp/a b.mov")},
      {"rect", QRectF(1.5, 2, 640, 360)},
      {"size", QSizeF(1280, 720)},
      {"point", QPointF(-3, 4.25)},
      {"transform", QVariant::fromValue(QTransform(0, 1, -1, 0, 720, 0))},
      {"none", QVariant()},
      {"list", QVariantList{1, "two", QVariantList{3.5}, QVariantMap{{"k", false}}}},
  };
  const auto encoded = encode(nested);
  ASSERT_TRUE(encoded);
  const auto decoded = decode(*encoded);
  ASSERT_TRUE(decoded);
  const QVariantMap result = decoded->toMap();
  // Looking up a missing key also gives an invalid QVariant, so only this check proves that "none"
  // was kept.
  ASSERT_EQ(result.keys(), nested.keys());
  for (const QString& key : nested.keys()) {
    // The list is checked item by item below, where its int 1 is compared by value and not by
    // type.
    if (key == "list") continue;
    EXPECT_EQ(result.value(key), nested.value(key)) << key.toStdString();
    // QVariant can call numbers of different types equal, so the type is compared separately.
    EXPECT_EQ(result.value(key).typeId(), nested.value(key).typeId()) << key.toStdString();
  }
  const QVariantList list = result.value("list").toList();
  EXPECT_EQ(list.at(0).toLongLong(), 1);
  EXPECT_EQ(list.at(1).toString(), "two");
  EXPECT_EQ(list.at(2).toList().at(0).toDouble(), 3.5);
  EXPECT_EQ(list.at(3).toMap().value("k"), QVariant(false));
}

TEST(ValueCodingTest, RefusesKindsItCannotKeep) {
  QString problem;
  EXPECT_FALSE(encode(QVariantMap{{"poster", QImage(2, 2, QImage::Format_ARGB32)}}, &problem));
  EXPECT_TRUE(problem.contains("QImage")) << problem.toStdString();
}

TEST(ValueCodingTest, RejectsMalformedEncodings) {
  // The last two rows hide the bad pair inside a well-formed container, so decoding has to pass an
  // inner failure outwards.
  const char* malformed[] = {
      "",                           // not JSON
      "{\"s\":1}",                  // not a tagged pair
      "[\"s\"]",                    // payload missing
      "[\"q\",1]",                  // unknown kind
      "[\"i\",\"12x\"]",            // bad integer
      "[\"t\",\"yesterday\"]",      // bad date
      "[\"d\",\"***\"]",            // bad base64
      "[\"r\",[1,2,3]]",            // rectangle of three numbers
      "[\"a\",[[\"s\",1]]]",        // bad item inside an array
      "[\"m\",{\"k\":[\"b\",3]}]",  // bad value inside a dictionary
  };
  for (const char* text : malformed) {
    QString problem;
    EXPECT_FALSE(decode(QByteArray(text), &problem)) << text;
    EXPECT_FALSE(problem.isEmpty()) << text;
  }
}

/*
 * Pins down the maps that describe a recorded take: CapturedFrameMeta in its written form, and the
 * two copies made from a record's metadata, one handed on whole and one kept pending without the
 * poster image. Keys and text forms are spelled out as literals, so a change to the written format
 * fails here.
 */
#include "studio/recording/SBRecordingMetadata.h"

#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

using Meta = SBRecordingMetadata::CapturedFrameMeta;

TEST(SBRecordingMetadataTests, StartsWithBothFilesSkippedAndNothingWritten) {
  const SBRecordingMetadata record;
  EXPECT_TRUE(record.skipVideo());
  EXPECT_TRUE(record.skipAudio());
  EXPECT_TRUE(record.metadata().isEmpty());
  EXPECT_EQ(record.videoWriter(), nullptr);
  EXPECT_EQ(record.audioWriter(), nullptr);
  EXPECT_EQ(record.videoDuration(), 0);
}

TEST(SBRecordingMetadataTests, CapturedFrameMetaWritesTheTextFormsAndReadsThemBack) {
  // A portrait take with the back camera into the top half of a 960 by 1080 project.
  Meta meta;
  meta.orientation = 1;
  meta.recordingFrame = QRectF(0, 540, 960, 540);
  meta.recordingFrameCrop = QRectF(0, 420, 720, 405);
  // A turn by -90 has the matrix parts 0, -1, 1, 0 and no shift, which gives the text "[0, -1, 1,
  // 0, 0, 0]" expected below.
  meta.transform = QTransform().rotate(-90);
  meta.width = 960;
  const QVariantMap dictionary = meta.toDictionary();
  EXPECT_EQ(dictionary.value("orientation").toInt(), 1);
  EXPECT_EQ(dictionary.value("recordingFrame").toString(), "{{0, 540}, {960, 540}}");
  EXPECT_EQ(dictionary.value("recordingFrameCrop").toString(), "{{0, 420}, {720, 405}}");
  EXPECT_EQ(dictionary.value("transform").toString(), "[0, -1, 1, 0, 0, 0]");
  // Written as 1 although the test never set it. A map without the key reads back as false, as the
  // next test shows.
  EXPECT_EQ(dictionary.value("legacyRecord").toInt(), 1);
  EXPECT_FALSE(dictionary.value("frontFacingCamera").toBool());
  EXPECT_FALSE(dictionary.contains("recordingFrameCropRatio")) << "the recorder never writes it";

  const Meta read = Meta::fromDictionary(dictionary);
  EXPECT_EQ(read.orientation, 1);
  EXPECT_EQ(read.recordingFrame, meta.recordingFrame);
  EXPECT_EQ(read.recordingFrameCrop, meta.recordingFrameCrop);
  EXPECT_EQ(read.transform, meta.transform);
  EXPECT_EQ(read.width, 960);
  EXPECT_TRUE(read.legacyRecord);
  EXPECT_FALSE(read.recordingFrameCropRatio.has_value());
}

TEST(SBRecordingMetadataTests, CapturedFrameMetaReadsMissingKeysAsNone) {
  // Text that cannot be read counts like a missing key: "wide" gives width 0 and the broken
  // transform gives the identity. The crop ratio is still read when a map has one.
  const Meta read = Meta::fromDictionary(
      {{"recordingFrameCropRatio", "{{0.1, 0}, {0.9, 1}}"}, {"transform", "not a transform"}, {"width", "wide"}});
  EXPECT_EQ(read.orientation, 0);
  EXPECT_TRUE(read.transform.isIdentity());
  EXPECT_EQ(read.width, 0);
  EXPECT_FALSE(read.legacyRecord);
  EXPECT_EQ(read.recordingFrameCropRatio, QRectF(0.1, 0, 0.9, 1));
}

TEST(SBRecordingMetadataTests, HandsOnEveryKeyAndKeepsThePendingCopyWithoutThePoster) {
  SBRecordingMetadata record;
  // A reference, so the inserts below fill the record itself.
  QVariantMap& metadata = record.metadata();
  metadata.insert("videoURL", QUrl::fromLocalFile("/project/take.mov"));
  metadata.insert("spotID", "2");
  metadata.insert("vocalynePosterImage", QImage(4, 4, QImage::Format_RGB32));
  metadata.insert("startTime", 0.0);

  struct Case {
    const char* path;
    std::optional<Meta> capturedFrameMeta;
  };
  Meta plain;
  plain.orientation = 1;
  // The second pass also shows that pendingMetadata() works on a copy: had the first call taken
  // the poster out of the record, only three keys would be handed on now.
  for (const Case& c : {Case{"compositing writer", std::nullopt}, Case{"plain writer", plain}}) {
    SCOPED_TRACE(c.path);
    const QVariantMap handedOn = record.handedOnMetadata();
    EXPECT_EQ(handedOn.size(), 4);
    EXPECT_FALSE(handedOn.contains("capturedFrameMeta"));
    const QVariantMap pending = record.pendingMetadata(c.capturedFrameMeta);
    EXPECT_FALSE(pending.contains("vocalynePosterImage"));
    EXPECT_EQ(pending.value("spotID"), "2");
    EXPECT_EQ(pending.contains("capturedFrameMeta"), c.capturedFrameMeta.has_value());
    if (c.capturedFrameMeta) {
      EXPECT_EQ(pending.value("capturedFrameMeta").toMap().value("orientation"), 1);
    }
  }
}

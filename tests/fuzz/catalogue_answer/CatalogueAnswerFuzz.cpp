// The song catalogue's answers: a search result or the popular-songs file. An answer
// that reads has no null left at any depth, and every song kept has a preview and
// text that a file keeps as it is.
#include "platform/foundation/PropertyList.h"
#include "studio/songs/QXiTunesMusic.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <cstdlib>

namespace {

bool holdsNull(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Nullptr:
      return true;
    case QMetaType::QVariantList:
      for (const QVariant& item : value.toList())
        if (holdsNull(item)) return true;
      return false;
    case QMetaType::QVariantMap:
      for (const QVariant& item : value.toMap())
        if (holdsNull(item)) return true;
      return false;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  const QVariant answer = QXiTunesMusic::musicJSONObjectWithData(fuzzsupport::bytes(data, size), true);
  if (!answer.isValid()) return 0;
  if (holdsNull(answer)) std::abort();
  for (const QVariant& items : {answer, answer.toMap().value(QStringLiteral("results"))}) {
    for (const auto& media : QXiTunesMusic::mediaWithPreviews(items)) {
      if (media->streamURL().isEmpty() || !platform::foundation::PropertyList::keepsText(media->metadata()))
        std::abort();
      media->identifier();
      media->artworkThumbURL();
      media->artworkURL();
      media->itunesURL();
      media->permaURL();
      media->displayTitle();
      media->genre();
      media->mediaType();
      media->songPurchaseDictionary();
    }
  }
  return 0;
}

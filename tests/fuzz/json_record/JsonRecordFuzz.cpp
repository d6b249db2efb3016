// Service JSON mapped to records: key paths, every kind of value transformer,
// nested records and lists of records.
#include "tests/fuzz/support/FuzzEnvironment.h"
#include "tests/platform/mapping/SampleRecords.h"

#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  const QJsonDocument document = QJsonDocument::fromJson(fuzzsupport::bytes(data, size));
  platform::foundation::Error error;
  for (const auto& reply : {document.object(), document.object().value("reply").toObject()}) {
    platform::mapping::recordFromJson<mappingtest::Reply>(reply, &error);
  }
  const auto post = platform::mapping::recordFromJson<mappingtest::Post>(document.object(), &error);
  if (!post) return 0;
  // What a record writes, it reads back, and writes the same again.
  const QJsonObject written = platform::mapping::recordToJson(*post);
  const auto reread = platform::mapping::recordFromJson<mappingtest::Post>(written, &error);
  if (!reread || platform::mapping::recordToJson(*reread) != written) std::abort();
  return 0;
}

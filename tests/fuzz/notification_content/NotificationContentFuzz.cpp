// A notification's content as the extension is handed it: the JSON object, its
// payload and its attachments.
#include "extension/NotificationContent.h"
#include "extension/NotificationService.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  std::optional<NotificationContent> content = NotificationContent::fromJson(fuzzsupport::bytes(data, size));
  if (!content) return 0;
  content->userInfo().value(NotificationService::attachmentPayloadKey).toString();
  content->setAttachments(content->attachments());
  // What the extension writes, it reads back as the same content.
  const auto reread = NotificationContent::fromJson(content->toJson());
  if (!reread || !(*reread == *content)) std::abort();
  return 0;
}

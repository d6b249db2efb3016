/*
 * Creates collaborators from a bare profile id and maps them to and from JSON, converting the
 * image address between text and QUrl. SBContent uses the id-only form when filling a post, so
 * name and image stay empty there.
 */
#include "SonbrixKit/core/records/SBCollaborator.h"

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

std::shared_ptr<SBCollaborator> SBCollaborator::withProfileID(const QString& profileID) {
  auto collaborator = std::make_shared<SBCollaborator>();
  collaborator->profileID = profileID;
  return collaborator;
}

const JsonMap<SBCollaborator>& SBCollaborator::jsonMap() {
  static const JsonMap<SBCollaborator> map(
      NullValues::Write,
      {
          property("profileID", &SBCollaborator::profileID),
          property("profileImageUrl", &SBCollaborator::profileImageUrl).through(ValueTransformer::url()),
          property("username", &SBCollaborator::username),
      });
  return map;
}

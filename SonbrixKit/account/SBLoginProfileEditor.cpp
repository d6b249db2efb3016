/*
 * Keeps one process-wide editor factory, which a later install replaces, and builds editors
 * through it, or an empty one while none is set.
 */
#include "SonbrixKit/account/SBLoginProfileEditor.h"

namespace {
SBLoginProfileEditor::Factory& installedEditor() {
  static SBLoginProfileEditor::Factory factory;
  return factory;
}
}  // namespace

void SBLoginProfileEditor::install(Factory factory) { installedEditor() = std::move(factory); }

SBLoginProfileEditor::Editor SBLoginProfileEditor::make(Done done) {
  return installedEditor() ? installedEditor()(std::move(done)) : Editor{};
}

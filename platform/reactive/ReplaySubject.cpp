/*
 * Hands the replay capacity to Subject and adds no state.
 */
#include "platform/reactive/ReplaySubject.h"

namespace platform::reactive {

ReplaySubject::ReplaySubject(int capacity) : Subject(capacity) {}

}  // namespace platform::reactive

/*
 * Creates constraints that refer weakly to their views, and installs or removes them. setActive
 * works out which view should host a constraint and hands it over. While there is an owner, a
 * change of constant or priority asks it for a new layout.
 */
#include "platform/ui/layout/LayoutConstraint.h"

#include "platform/ui/layout/VisualFormat.h"
#include "platform/ui/views/View.h"

namespace platform::ui {

namespace {
// Climbs from the first view until the second lies under the candidate; null when they share no
// ancestor.
View* commonAncestor(View* a, View* b) {
  if (!b) return a;
  for (View* candidate = a; candidate; candidate = candidate->superview()) {
    if (b->isDescendantOf(*candidate)) return candidate;
  }
  return nullptr;
}
}  // namespace

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(View& first, Attribute firstAttribute, Relation relation,
                                                         View* second, Attribute secondAttribute, double multiplier,
                                                         double constant) {
  auto constraint = std::make_shared<LayoutConstraint>();
  constraint->first_ = first.weak_from_this();
  constraint->firstAttribute_ = firstAttribute;
  constraint->relation_ = relation;
  if (second) constraint->second_ = second->weak_from_this();
  // Cleared without a second view, so the layout pass can tell such a constraint from one whose
  // second view has gone.
  constraint->secondAttribute_ = second ? secondAttribute : Attribute::NotAnAttribute;
  constraint->multiplier_ = multiplier;
  constraint->constant_ = constant;
  return constraint;
}

std::vector<std::shared_ptr<LayoutConstraint>> LayoutConstraint::constraintsWithVisualFormat(
    const QString& format, const QVariantMap& metrics, const std::map<QString, View*>& views) {
  return VisualFormat::parse(format, metrics, views);
}

void LayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (const auto& constraint : constraints) constraint->setActive(true);
}

void LayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (const auto& constraint : constraints) constraint->setActive(false);
}

void LayoutConstraint::setConstant(double constant) {
  constant_ = constant;
  // An inactive constraint has no owner and affects no layout.
  if (owner_) owner_->setNeedsLayout();
}

void LayoutConstraint::setPriority(double priority) {
  priority_ = priority;
  if (owner_) owner_->setNeedsLayout();
}

void LayoutConstraint::setActive(bool active) {
  // Makes repeated calls do nothing and ensures owner_ is set when the branch below uses it.
  if (active == isActive()) return;
  if (!active) {
    owner_->removeConstraint(*this);
    return;
  }
  View* host = commonAncestor(firstItem(), secondItem());
  // A view's own size is solved with its siblings, in its superview.
  if (host && !secondItem() && host->superview()) host = host->superview();
  // With no common ancestor nothing is installed, and the constraint silently stays inactive.
  if (host) host->addConstraint(shared_from_this());
}

}  // namespace platform::ui

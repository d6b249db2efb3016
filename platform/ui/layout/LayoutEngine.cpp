/*
 * Computes view frames from the constraints held by one host. Each view taking part gets four
 * solver variables in the host's coordinates, and constraints become linear expressions over them.
 * A pass pins fixed views first, adds constraints by falling priority, then natural sizes and weak
 * stays, and finally writes the solved rectangles back as frames. The order matters because the
 * solver refuses a required constraint that clashes with earlier required ones.
 */
#include "platform/ui/layout/LayoutEngine.h"
#include "platform/ui/Logging.h"

#include "platform/ui/layout/ConstraintSolver.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/views/View.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <map>

namespace platform::ui {

namespace {

using Attribute = LayoutConstraint::Attribute;
using Expression = ConstraintSolver::Expression;
using SolverRelation = ConstraintSolver::Relation;

constexpr double huggingPriority = LayoutConstraint::defaultLow;
constexpr double compressionPriority = LayoutConstraint::defaultHigh;
// Weaker than priority 0, whose strength is 1, so a stay gives way to the views' own constraints.
constexpr double stayStrength = 1e-3;

// Each priority level outweighs any number of constraints a level or two below it.
double strengthFor(double priority) {
  // For example, 750 becomes about 31.6 million and 250 about 316.
  return priority >= LayoutConstraint::required ? ConstraintSolver::required : std::pow(10.0, priority / 100.0);
}

struct Variables {
  int left, top, width, height;
};

// The attribute as a linear expression of the view's variables.
Expression attribute(const Variables& v, Attribute a) {
  // Right, bottom and centres are derived: left 10 and width 40 give a right edge of 50 and a
  // centre of 30.
  switch (a) {
    case Attribute::Left:
    case Attribute::Leading:
      return {{{v.left, 1}}};
    case Attribute::Right:
    case Attribute::Trailing:
      return {{{v.left, 1}, {v.width, 1}}};
    case Attribute::Top:
      return {{{v.top, 1}}};
    case Attribute::Bottom:
      return {{{v.top, 1}, {v.height, 1}}};
    case Attribute::Width:
      return {{{v.width, 1}}};
    case Attribute::Height:
      return {{{v.height, 1}}};
    case Attribute::CenterX:
      return {{{v.left, 1}, {v.width, 0.5}}};
    case Attribute::CenterY:
      return {{{v.top, 1}, {v.height, 0.5}}};
    case Attribute::NotAnAttribute:
      break;
  }
  return {};
}

SolverRelation solverRelation(LayoutConstraint::Relation relation) {
  switch (relation) {
    case LayoutConstraint::Relation::LessThanOrEqual:
      return SolverRelation::LessOrEqual;
    case LayoutConstraint::Relation::GreaterThanOrEqual:
      return SolverRelation::GreaterOrEqual;
    default:
      return SolverRelation::Equal;
  }
}

int depth(const View* view) {
  int d = 0;
  for (; view->superview(); view = view->superview()) ++d;
  return d;
}

// The state of one solve. It starts from an empty solver and is used once, since run() adds
// constraints and never removes them.
class Pass {
 public:
  explicit Pass(View& host) : host_(host) {}

  void run() {
    std::vector<std::shared_ptr<LayoutConstraint>> usable;
    for (const auto& constraint : host_.constraints()) {
      View* first = constraint->firstItem();
      View* second = constraint->secondItem();
      // A constraint that has lost a view it names is skipped, not treated as one against a
      // constant.
      if (!first || (constraint->secondAttribute() != Attribute::NotAnAttribute && !second)) continue;
      // Registering views here puts their required pins in the solver before any constraint, so a
      // clashing constraint is refused, not the pin.
      variables(*first);
      if (second) variables(*second);
      usable.push_back(constraint);
    }
    // Stable ordering by priority: required constraints are met first.
    std::stable_sort(usable.begin(), usable.end(),
                     [](const auto& a, const auto& b) { return a->priority() > b->priority(); });
    for (const auto& constraint : usable) addConstraint(*constraint);
    for (const auto& [view, v] : views_) addNaturalSize(*view, v);
    // Without stays, a variable that nothing fixes could drop to 0, the value of a non-basic
    // symbol.
    for (const auto& [variable, value] : stays_) {
      solver_.addConstraint({{{variable, 1}}, -value}, SolverRelation::Equal, stayStrength);
    }
    apply();
  }

 private:
  // The returned reference stays valid as more views are added, because std::map does not move its
  // entries.
  const Variables& variables(View& view) {
    auto it = views_.find(&view);
    if (it != views_.end()) return it->second;
    const Variables v{solver_.addVariable(), solver_.addVariable(), solver_.addVariable(), solver_.addVariable()};
    const QRectF rect = &view == &host_ ? host_.bounds() : view.convertRect(view.bounds(), &host_);
    const bool fixed = &view == &host_ || view.translatesAutoresizingMaskIntoConstraints();
    for (const auto& [variable, value] : {std::pair{v.left, rect.left()}, std::pair{v.top, rect.top()},
                                          std::pair{v.width, rect.width()}, std::pair{v.height, rect.height()}}) {
      // Required stays go in now; weak ones wait so the views' constraints come first.
      if (fixed) {
        solver_.addConstraint({{{variable, 1}}, -value}, SolverRelation::Equal, ConstraintSolver::required);
      } else {
        stays_.push_back({variable, value});
      }
    }
    return views_.emplace(&view, v).first->second;
  }

  void addConstraint(const LayoutConstraint& constraint) {
    Expression expression = attribute(variables(*constraint.firstItem()), constraint.firstAttribute());
    if (View* second = constraint.secondItem()) {
      for (Term term : attribute(variables(*second), constraint.secondAttribute()).terms) {
        // Moves the second side across: width = 2 × other + 10 becomes width - 2 × other - 10 = 0.
        term.coefficient *= -constraint.multiplier();
        expression.terms.push_back(term);
      }
    }
    expression.constant = -constraint.constant();
    if (!solver_.addConstraint(expression, solverRelation(constraint.relation()), strengthFor(constraint.priority()))) {
      qCWarning(lcLayout) << "unsatisfiable constraint left out" << constraint.identifier;
    }
  }

  void addNaturalSize(View& view, const Variables& v) {
    if (&view == &host_ || view.translatesAutoresizingMaskIntoConstraints()) return;
    const QSizeF natural = view.intrinsicContentSize();
    for (const auto& [variable, size] : {std::pair{v.width, natural.width()}, std::pair{v.height, natural.height()}}) {
      // A negative size means there is no natural size in that direction.
      if (size < 0) continue;
      // Shrinking is resisted more than growing: with a natural width of 80, a width of 100 at
      // priority 500 wins, but 60 at 500 loses.
      solver_.addConstraint({{{variable, 1}}, -size}, SolverRelation::GreaterOrEqual, strengthFor(compressionPriority));
      solver_.addConstraint({{{variable, 1}}, -size}, SolverRelation::LessOrEqual, strengthFor(huggingPriority));
    }
  }

  void apply() {
    std::vector<std::pair<View*, Variables>> placed(views_.begin(), views_.end());
    // Superviews are placed before their subviews, since converting into a superview's coordinates
    // relies on that superview's new frame.
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return depth(a.first) < depth(b.first); });
    for (const auto& [view, v] : placed) {
      if (view == &host_ || view->translatesAutoresizingMaskIntoConstraints() || !view->superview()) continue;
      // Nothing keeps sizes from being solved as negative, so they are cut off at 0.
      const QRectF inHost(solver_.value(v.left), solver_.value(v.top), std::max(0.0, solver_.value(v.width)),
                          std::max(0.0, solver_.value(v.height)));
      view->setFrame(host_.convertRect(inHost, view->superview()));
    }
  }

  using Term = ConstraintSolver::Term;
  View& host_;
  ConstraintSolver solver_;
  std::map<View*, Variables> views_;
  std::vector<std::pair<int, double>> stays_;
};
}  // namespace

void LayoutEngine::solve(View& host) { Pass(host).run(); }

}  // namespace platform::ui

/*
 * Keeps a simplex tableau that is solved again after each accepted constraint. Each entry in rows_
 * expresses one basic symbol through non-basic ones, which count as zero, so the row's constant is
 * the symbol's value. addConstraint turns an expression into such a row, finds a symbol to solve
 * it for and substitutes that symbol everywhere. Then optimize pivots until no usable symbol has a
 * negative cost in the objective, the weighted sum of the errors.
 */
#include "platform/ui/layout/ConstraintSolver.h"

#include <cmath>
#include <limits>

namespace platform::ui {

namespace {
constexpr double epsilon = 1e-8;
bool nearZero(double value) { return std::abs(value) < epsilon; }
}  // namespace

void ConstraintSolver::Row::insert(const Symbol& symbol, double coefficient) {
  const double sum = (cells[symbol] += coefficient);
  if (nearZero(sum)) cells.erase(symbol);
}

void ConstraintSolver::Row::insert(const Row& other, double coefficient) {
  constant += other.constant * coefficient;
  for (const auto& [symbol, value] : other.cells) insert(symbol, value * coefficient);
}

void ConstraintSolver::Row::reverseSign() {
  constant = -constant;
  for (auto& [symbol, value] : cells) value = -value;
}

// Reads the row as 0 = constant + cells and isolates the symbol, which must be present: 0 = 10 -
// 2x + s becomes x = 5 + 0.5s.
void ConstraintSolver::Row::solveFor(const Symbol& symbol) {
  const double coefficient = -1.0 / cells.at(symbol);
  cells.erase(symbol);
  constant *= coefficient;
  for (auto& [s, value] : cells) value *= coefficient;
}

// Swaps a basic symbol for one in its row: s = 6 - 2x becomes x = 3 - 0.5s.
void ConstraintSolver::Row::solveFor(const Symbol& lhs, const Symbol& rhs) {
  insert(lhs, -1.0);
  solveFor(rhs);
}

double ConstraintSolver::Row::coefficientFor(const Symbol& symbol) const {
  const auto it = cells.find(symbol);
  return it == cells.end() ? 0 : it->second;
}

void ConstraintSolver::Row::substitute(const Symbol& symbol, const Row& row) {
  const auto it = cells.find(symbol);
  if (it == cells.end()) return;
  const double coefficient = it->second;
  cells.erase(it);
  insert(row, coefficient);
}

int ConstraintSolver::addVariable() {
  variables_.push_back(newSymbol(Kind::External));
  return int(variables_.size()) - 1;
}

double ConstraintSolver::value(int variable) const {
  const auto it = rows_.find(variables_.at(variable));
  return it == rows_.end() ? 0 : it->second.constant;
}

ConstraintSolver::Row ConstraintSolver::createRow(const Expression& expression, Relation relation, double strength,
                                                  Tag& tag) {
  Row row;
  row.constant = expression.constant;
  for (const Term& term : expression.terms) {
    if (nearZero(term.coefficient)) continue;
    const Symbol symbol = variables_.at(term.variable);
    const auto basic = rows_.find(symbol);
    if (basic != rows_.end()) {
      row.insert(basic->second, term.coefficient);
    } else {
      row.insert(symbol, term.coefficient);
    }
  }
  const bool preferred = strength != required;
  if (relation != Relation::Equal) {
    // A slack, never negative, turns the inequality into an equation: x <= 10 becomes x - 10 + s =
    // 0.
    const double coefficient = relation == Relation::LessOrEqual ? 1.0 : -1.0;
    tag.marker = newSymbol(Kind::Slack);
    row.insert(tag.marker, coefficient);
    if (preferred) {
      tag.other = newSymbol(Kind::Error);
      // The error takes up a breach at a cost: x = 13 against a preferred x <= 10 needs an error
      // of 3.
      row.insert(tag.other, -coefficient);
      objective_.insert(tag.other, strength);
    }
  } else if (preferred) {
    tag.marker = newSymbol(Kind::Error);
    tag.other = newSymbol(Kind::Error);
    row.insert(tag.marker, -1.0);
    row.insert(tag.other, 1.0);
    objective_.insert(tag.marker, strength);
    objective_.insert(tag.other, strength);
  } else {
    // optimize never lets a dummy enter, so it stays zero and the equation holds exactly.
    tag.marker = newSymbol(Kind::Dummy);
    row.insert(tag.marker, 1.0);
  }
  // Constants start non-negative, so solving for a symbol with a negative coefficient gives it a
  // non-negative value.
  if (row.constant < 0) row.reverseSign();
  return row;
}

ConstraintSolver::Symbol ConstraintSolver::chooseSubject(const Row& row, const Tag& tag) const {
  // External symbols may take any sign, so one can be the subject whatever its coefficient.
  for (const auto& [symbol, value] : row.cells) {
    if (symbol.kind == Kind::External) return symbol;
  }
  for (const Symbol& candidate : {tag.marker, tag.other}) {
    if ((candidate.kind == Kind::Slack || candidate.kind == Kind::Error) && candidate.valid() &&
        row.coefficientFor(candidate) < 0) {
      return candidate;
    }
  }
  return {};
}

bool ConstraintSolver::addConstraint(const Expression& expression, Relation relation, double strength) {
  // Work on copies so a refused constraint leaves the system as it was.
  const auto savedRows = rows_;
  const Row savedObjective = objective_;
  Tag tag;
  Row row = createRow(expression, relation, strength, tag);
  Symbol subject = chooseSubject(row, tag);
  bool accepted = true;
  if (!subject.valid()) {
    bool allDummies = true;
    for (const auto& [symbol, value] : row.cells) allDummies = allDummies && symbol.kind == Kind::Dummy;
    if (allDummies) {
      // The variables are already fixed: repeating a required x = 10 leaves 0 and passes, while x
      // = 12 leaves 2 and is refused.
      accepted = nearZero(row.constant);
    } else {
      accepted = addWithArtificialVariable(row);
    }
  } else {
    row.solveFor(subject);
    substitute(subject, row);
    rows_[subject] = row;
  }
  if (accepted) accepted = optimize(objective_);
  if (!accepted) {
    rows_ = savedRows;
    objective_ = savedObjective;
  }
  return accepted;
}

void ConstraintSolver::substitute(const Symbol& symbol, const Row& row) {
  for (auto& [key, basic] : rows_) basic.substitute(symbol, row);
  objective_.substitute(symbol, row);
  if (artificial_) artificial_->substitute(symbol, row);
}

bool ConstraintSolver::optimize(Row& objective) {
  while (true) {
    Symbol entering;
    for (const auto& [symbol, value] : objective.cells) {
      // Symbols are ordered by id, so the lowest one enters; with ties below also going to the
      // lowest id, this is Bland's rule against cycling.
      if (symbol.kind != Kind::Dummy && value < 0) {
        entering = symbol;
        break;
      }
    }
    if (!entering.valid()) return true;
    double smallestRatio = std::numeric_limits<double>::max();
    auto leaving = rows_.end();
    for (auto it = rows_.begin(); it != rows_.end(); ++it) {
      // External variables may go negative, so their rows set no limit.
      if (it->first.kind == Kind::External) continue;
      const double coefficient = it->second.coefficientFor(entering);
      if (coefficient >= 0) continue;
      // The row that reaches zero first limits the step: s = 6 - 2x lets x grow to 3.
      const double ratio = -it->second.constant / coefficient;
      if (ratio < smallestRatio) {
        smallestRatio = ratio;
        leaving = it;
      }
    }
    if (leaving == rows_.end()) return false;  // unbounded
    const Symbol leavingSymbol = leaving->first;
    Row row = std::move(leaving->second);
    rows_.erase(leaving);
    row.solveFor(leavingSymbol, entering);
    substitute(entering, row);
    rows_[entering] = row;
  }
}

// Makes the row basic under a temporary symbol and minimises it; if the result is not zero, the
// constraint contradicts the others.
bool ConstraintSolver::addWithArtificialVariable(const Row& row) {
  const Symbol art = newSymbol(Kind::Slack);
  rows_[art] = row;
  Row artificial = row;
  // Lets substitute() keep this local objective in step with the rows on each pivot.
  artificial_ = &artificial;
  if (!optimize(artificial)) {
    artificial_ = nullptr;
    return false;
  }
  artificial_ = nullptr;
  const bool success = nearZero(artificial.constant);
  const auto it = rows_.find(art);
  if (it != rows_.end()) {
    Row basic = std::move(it->second);
    rows_.erase(it);
    if (basic.cells.empty()) return success;
    Symbol entering;
    for (const auto& [symbol, value] : basic.cells) {
      if (symbol.kind == Kind::Slack || symbol.kind == Kind::Error) {
        entering = symbol;
        break;
      }
    }
    if (!entering.valid()) return false;
    basic.solveFor(art, entering);
    substitute(entering, basic);
    rows_[entering] = basic;
  }
  // Any trace left behind could let the temporary symbol enter later and loosen the constraint.
  for (auto& [key, basic] : rows_) basic.cells.erase(art);
  objective_.cells.erase(art);
  return success;
}

}  // namespace platform::ui

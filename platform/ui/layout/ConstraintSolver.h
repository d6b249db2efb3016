#pragma once

#include <map>
#include <vector>

namespace platform::ui {

// An incremental Cassowary solver for linear equalities and inequalities, each
// either required or preferred with a strength. A required constraint that
// cannot hold with those added before is refused and leaves the system as it was.
class ConstraintSolver {
 public:
  enum class Relation { LessOrEqual, Equal, GreaterOrEqual };
  struct Term {
    int variable;
    double coefficient;
  };
  // The expression sum(coefficient * variable) + constant, related to zero.
  struct Expression {
    std::vector<Term> terms;
    double constant = 0;
  };
  static constexpr double required = -1;

  int addVariable();
  // `strength` > 0 for a preferred constraint, `required` otherwise; false when refused.
  bool addConstraint(const Expression& expression, Relation relation, double strength);
  double value(int variable) const;

 private:
  enum class Kind { External, Slack, Error, Dummy };
  struct Symbol {
    int id = -1;
    Kind kind = Kind::External;
    bool valid() const { return id >= 0; }
    bool operator<(const Symbol& other) const { return id < other.id; }
    bool operator==(const Symbol& other) const { return id == other.id; }
  };
  struct Row {
    double constant = 0;
    std::map<Symbol, double> cells;
    void insert(const Symbol& symbol, double coefficient);
    void insert(const Row& other, double coefficient);
    void reverseSign();
    void solveFor(const Symbol& symbol);
    void solveFor(const Symbol& lhs, const Symbol& rhs);
    double coefficientFor(const Symbol& symbol) const;
    void substitute(const Symbol& symbol, const Row& row);
  };
  struct Tag {
    Symbol marker;
    Symbol other;
  };

  Symbol newSymbol(Kind kind) { return {nextId_++, kind}; }
  Row createRow(const Expression& expression, Relation relation, double strength, Tag& tag);
  Symbol chooseSubject(const Row& row, const Tag& tag) const;
  bool addWithArtificialVariable(const Row& row);
  void substitute(const Symbol& symbol, const Row& row);
  bool optimize(Row& objective);

  int nextId_ = 0;
  std::vector<Symbol> variables_;
  std::map<Symbol, Row> rows_;
  Row objective_;
  Row* artificial_ = nullptr;
};

}  // namespace platform::ui

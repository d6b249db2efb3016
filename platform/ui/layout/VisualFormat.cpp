/*
 * Turns a visual format string into layout constraints in one pass from left to right.
 * VisualFormat::parse strips the spaces and hands the text to a Parser, whose run() settles the
 * axis and then alternates between view elements and the connections that join them. The parsing
 * methods share the read position and the growing result, so they have to be called in the order
 * of the text. Text that doesn't fit the grammar, or names an unknown view or metric, ends in
 * std::invalid_argument and no constraints are returned.
 */
#include "platform/ui/layout/VisualFormat.h"

#include "platform/ui/views/View.h"

#include <stdexcept>

namespace platform::ui {

namespace {
using VisualFormatAttribute = LayoutConstraint::Attribute;
using Relation = LayoutConstraint::Relation;

constexpr double siblingSpacing = 8;
constexpr double superviewSpacing = 20;

// One parsed condition: ">=8@750" becomes GreaterThanOrEqual, 8 and priority 750. The defaults
// mean "equal to 0, required", which is how a flush connection is expressed.
struct Predicate {
  Relation relation = Relation::Equal;
  double constant = 0;
  View* view = nullptr;  // size predicates may name another view instead of a constant
  double priority = LayoutConstraint::required;
};

class Parser {
 public:
  Parser(const QString& format, const QVariantMap& metrics, const std::map<QString, View*>& views)
      : text_(format), metrics_(metrics), views_(views) {}

  // Good for one call per parser: the position is not rewound and the result is moved out at the
  // end.
  std::vector<std::shared_ptr<LayoutConstraint>> run() {
    bool vertical = false;
    if (text_.startsWith(QLatin1String("H:")) || text_.startsWith(QLatin1String("V:"))) {
      vertical = text_[0] == QLatin1Char('V');
      pos_ = 2;
    }
    // The axis is settled once here. The other methods name edges and sizes through these three
    // fields, so they work alike for both directions.
    leading_ = vertical ? VisualFormatAttribute::Top : VisualFormatAttribute::Leading;
    trailing_ = vertical ? VisualFormatAttribute::Bottom : VisualFormatAttribute::Trailing;
    size_ = vertical ? VisualFormatAttribute::Height : VisualFormatAttribute::Width;

    View* previous = nullptr;
    bool fromSuperview = false;
    std::vector<Predicate> pending;
    if (peek('|')) {
      ++pos_;
      fromSuperview = true;
      // Kept until the next element is read, because "|" stands for the superview of a view that
      // isn't known yet.
      pending = connection(superviewSpacing);
    }
    while (true) {
      View* view = viewElement();
      if (fromSuperview) {
        join(*view, leading_, superviewOf(*view), leading_, pending);
        fromSuperview = false;
      } else if (previous) {
        // The later view goes first, so the constant is the gap between them: "[a]-[b]" gives
        // b.leading == a.trailing + 8.
        join(*view, leading_, previous, trailing_, pending);
      }
      previous = view;
      if (atEnd()) break;
      if (peek('|')) {  // flush with the superview
        ++pos_;
        joinEnd(*view, {Predicate{}});
        break;
      }
      pending = connection(siblingSpacing);
      if (peek('|')) {
        ++pos_;
        joinEnd(*view, pending);
        break;
      }
    }
    // Text can be left over here only after a closing "|", which has to be the last character.
    if (!atEnd()) fail(QStringLiteral("unexpected text after the end"));
    return std::move(result_);
  }

 private:
  // The reported position counts characters in the text without its spaces, so it can be lower
  // than in the caller's string.
  [[noreturn]] void fail(const QString& why) const {
    throw std::invalid_argument(
        QStringLiteral("visual format \"%1\" at %2: %3").arg(text_).arg(pos_).arg(why).toStdString());
  }
  bool atEnd() const { return pos_ >= text_.size(); }
  bool peek(char c) const { return !atEnd() && text_[pos_] == QLatin1Char(c); }
  void expect(char c) {
    if (!peek(c)) fail(QStringLiteral("expected '%1'").arg(QLatin1Char(c)));
    ++pos_;
  }

  QString identifier() {
    const qsizetype start = pos_;
    while (!atEnd() && (text_[pos_].isLetterOrNumber() || text_[pos_] == QLatin1Char('_'))) ++pos_;
    return text_.mid(start, pos_ - start);
  }

  double number(const QString& word) {
    bool isNumber = false;
    const double value = word.toDouble(&isNumber);
    // Anything that reads as a number is taken literally before the metrics are consulted; an
    // unknown name throws instead of counting as 0.
    if (isNumber) return value;
    if (!metrics_.contains(word)) fail(QStringLiteral("no metric named \"%1\"").arg(word));
    return metrics_.value(word).toDouble();
  }

  // A constant or metric, or (with `allowViews`) a view name.
  Predicate predicate(bool allowViews) {
    Predicate p;
    for (const auto& [symbol, relation] :
         {std::pair{"==", Relation::Equal}, std::pair{">=", Relation::GreaterThanOrEqual},
          std::pair{"<=", Relation::LessThanOrEqual}}) {
      if (text_.mid(pos_, 2) == QLatin1String(symbol)) {
        p.relation = relation;
        pos_ += 2;
      }
    }
    const qsizetype start = pos_;
    if (peek('-')) ++pos_;
    while (!atEnd() && (text_[pos_].isDigit() || text_[pos_] == QLatin1Char('.'))) ++pos_;
    QString word = text_.mid(start, pos_ - start);
    if (word.isEmpty() || word == QLatin1String("-")) word += identifier();
    if (word.isEmpty()) fail(QStringLiteral("expected a number, metric or view"));
    const auto named = views_.find(word);
    // A metric hides a view of the same name, so such a name gives a constant even in a size
    // predicate.
    if (allowViews && named != views_.end() && !metrics_.contains(word)) {
      p.view = named->second;
    } else {
      p.constant = number(word);
    }
    if (peek('@')) {
      ++pos_;
      const qsizetype priorityStart = pos_;
      // identifier() accepts digits too, so "@750" and "@name" are both read here, and number()
      // then tells them apart.
      QString priority = identifier();
      if (priority.isEmpty()) {
        while (!atEnd() && (text_[pos_].isDigit() || text_[pos_] == QLatin1Char('.'))) ++pos_;
        priority = text_.mid(priorityStart, pos_ - priorityStart);
      }
      p.priority = number(priority);
    }
    return p;
  }

  std::vector<Predicate> predicateList(bool allowViews) {
    std::vector<Predicate> list;
    if (!peek('(')) {
      list.push_back(predicate(allowViews));
      return list;
    }
    ++pos_;
    list.push_back(predicate(allowViews));
    while (peek(',')) {
      ++pos_;
      list.push_back(predicate(allowViews));
    }
    expect(')');
    return list;
  }

  // "-", "-x-", "-(x)-" or nothing (flush) before the next view or "|". A bare "-"
  // is the standard spacing: `towardView` before a view, the superview's before "|".
  std::vector<Predicate> connection(double towardView) {
    if (!peek('-')) return {Predicate{}};
    ++pos_;
    if (peek('[')) return {Predicate{Relation::Equal, towardView}};
    if (peek('|')) return {Predicate{Relation::Equal, superviewSpacing}};
    std::vector<Predicate> list = predicateList(false);
    // In "-8-[b]" the number stops at the second "-", which must be consumed here so that the view
    // element starts at "[".
    expect('-');
    return list;
  }

  View* viewElement() {
    expect('[');
    const QString name = identifier();
    const auto found = views_.find(name);
    // A null pointer in the map counts as a missing view, so the code below can dereference the
    // result.
    if (name.isEmpty() || found == views_.end() || !found->second)
      fail(QStringLiteral("no view named \"%1\"").arg(name));
    View* view = found->second;
    if (peek('(')) {
      // Each predicate makes its own constraint: "[a(>=50,<=100)]" gives two on the size of a. A
      // view name, as in "[a(==b)]", ties the size to the same dimension of b with no constant
      // added.
      for (const Predicate& p : predicateList(true)) {
        add(*view, size_, p.relation, p.view, p.view ? size_ : VisualFormatAttribute::NotAnAttribute,
            p.view ? 0 : p.constant, p.priority);
      }
    }
    expect(']');
    return view;
  }

  View* superviewOf(View& view) {
    if (!view.superview()) fail(QStringLiteral("\"|\" needs the view to have a superview"));
    return view.superview();
  }

  // first.attribute (relation) second.attribute + spacing, for each predicate.
  void join(View& first, VisualFormatAttribute firstAttribute, View* second, VisualFormatAttribute secondAttribute,
            const std::vector<Predicate>& spacing) {
    for (const Predicate& p : spacing)
      add(first, firstAttribute, p.relation, second, secondAttribute, p.constant, p.priority);
  }

  // The superview goes first so that the spacing stays positive: "[a]-|" gives superview.trailing
  // == a.trailing + 20, and ">=" still means at least that gap.
  void joinEnd(View& view, const std::vector<Predicate>& spacing) {
    join(*superviewOf(view), trailing_, &view, trailing_, spacing);
  }

  void add(View& first, VisualFormatAttribute firstAttribute, Relation relation, View* second,
           VisualFormatAttribute secondAttribute, double constant, double priority) {
    auto constraint = LayoutConstraint::make(first, firstAttribute, relation, second, secondAttribute, 1, constant);
    constraint->setPriority(priority);
    result_.push_back(std::move(constraint));
  }

  // These are references, so the format, metrics and views must outlive the parser.
  const QString& text_;
  const QVariantMap& metrics_;
  const std::map<QString, View*>& views_;
  qsizetype pos_ = 0;
  VisualFormatAttribute leading_ = VisualFormatAttribute::Leading;
  VisualFormatAttribute trailing_ = VisualFormatAttribute::Trailing;
  VisualFormatAttribute size_ = VisualFormatAttribute::Width;
  std::vector<std::shared_ptr<LayoutConstraint>> result_;
};
}  // namespace

std::vector<std::shared_ptr<LayoutConstraint>> VisualFormat::parse(const QString& format, const QVariantMap& metrics,
                                                                   const std::map<QString, View*>& views) {
  // The parser keeps a reference to this copy, so it has to be a named local that lives until
  // run() returns. With the spaces gone, the parser can compare neighbouring characters directly.
  QString compact = format;
  compact.remove(QLatin1Char(' '));
  return Parser(compact, metrics, views).run();
}

}  // namespace platform::ui

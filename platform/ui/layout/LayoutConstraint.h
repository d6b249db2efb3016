#pragma once

#include <QString>
#include <QVariantMap>

#include <map>
#include <memory>
#include <vector>

namespace platform::ui {

class View;

// first.attribute (relation) second.attribute × multiplier + constant, held with a
// priority (1000 is required). Installed on the nearest common ancestor of its
// views while active; the views are not kept alive by it.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
 public:
  enum class Attribute { NotAnAttribute, Left, Right, Top, Bottom, Leading, Trailing, Width, Height, CenterX, CenterY };
  enum class Relation { LessThanOrEqual, Equal, GreaterThanOrEqual };
  static constexpr double required = 1000;
  static constexpr double defaultHigh = 750;
  static constexpr double defaultLow = 250;

  static std::shared_ptr<LayoutConstraint> make(View& first, Attribute firstAttribute, Relation relation, View* second,
                                                Attribute secondAttribute, double multiplier, double constant);
  // Constraints from a visual-format string such as "H:|-0-[panel(204)]-bottom-|".
  // Throws std::invalid_argument naming the problem when the string cannot be read.
  static std::vector<std::shared_ptr<LayoutConstraint>> constraintsWithVisualFormat(
      const QString& format, const QVariantMap& metrics, const std::map<QString, View*>& views);
  static void activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
  static void deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

  View* firstItem() const { return first_.lock().get(); }
  Attribute firstAttribute() const { return firstAttribute_; }
  Relation relation() const { return relation_; }
  View* secondItem() const { return second_.lock().get(); }
  Attribute secondAttribute() const { return secondAttribute_; }
  double multiplier() const { return multiplier_; }
  double constant() const { return constant_; }
  void setConstant(double constant);
  double priority() const { return priority_; }
  void setPriority(double priority);
  bool isActive() const { return owner_ != nullptr; }
  void setActive(bool active);
  QString identifier;

  // The view it is installed on, while active.
  View* owner() const { return owner_; }
  void setOwner(View* owner) { owner_ = owner; }

 private:
  std::weak_ptr<View> first_;
  Attribute firstAttribute_ = Attribute::NotAnAttribute;
  Relation relation_ = Relation::Equal;
  std::weak_ptr<View> second_;
  Attribute secondAttribute_ = Attribute::NotAnAttribute;
  double multiplier_ = 1;
  double constant_ = 0;
  double priority_ = required;
  View* owner_ = nullptr;
};

}  // namespace platform::ui

#pragma once

#include "platform/ui/accessibility/AccessibilityTraits.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace platform::ui {

// What a screen reader reads and acts on: a view, or an element standing for a part
// of one. As a container it answers, in reading order, the elements the reader visits
// in its place. Main thread only.
class Accessible {
 public:
  virtual ~Accessible() = default;

  // Whether the reader stops here (rather than at its elements or subviews).
  bool isAccessibilityElement() const { return accessibilityElement_; }
  void setIsAccessibilityElement(bool element) { accessibilityElement_ = element; }
  virtual QString accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(const QString& label) { accessibilityLabel_ = label; }
  virtual QString accessibilityValue() const { return accessibilityValue_; }
  void setAccessibilityValue(const QString& value) { accessibilityValue_ = value; }
  // What activating it does, read after a pause.
  virtual QString accessibilityHint() const { return accessibilityHint_; }
  void setAccessibilityHint(const QString& hint) { accessibilityHint_ = hint; }
  const QString& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(const QString& identifier) { accessibilityIdentifier_ = identifier; }
  unsigned accessibilityTraits() const { return accessibilityTraits_; }
  void setAccessibilityTraits(unsigned traits) { accessibilityTraits_ = traits; }

  // Where the reader draws its focus, in window coordinates; empty when not on screen.
  virtual QRectF accessibilityFrame() const = 0;

  // Adjustable objects step their value.
  virtual void accessibilityIncrement() {}
  virtual void accessibilityDecrement() {}
  // True when it scrolled; false leaves the reader to try the containers around it.
  virtual bool accessibilityScroll(AccessibilityScrollDirection) { return false; }

  // The container's elements, in reading order; empty when it has none of its own.
  const std::vector<std::shared_ptr<Accessible>>& accessibilityElements() const { return accessibilityElements_; }
  void setAccessibilityElements(std::vector<std::shared_ptr<Accessible>> elements) {
    accessibilityElements_ = std::move(elements);
  }
  virtual int accessibilityElementCount() const { return int(accessibilityElements_.size()); }
  // Null outside the list.
  virtual Accessible* accessibilityElementAtIndex(int index) const;
  // -1 when `element` is not one of the container's.
  virtual int indexOfAccessibilityElement(const Accessible& element) const;

 private:
  bool accessibilityElement_ = false;
  unsigned accessibilityTraits_ = AccessibilityTraitNone;
  QString accessibilityLabel_;
  QString accessibilityValue_;
  QString accessibilityHint_;
  QString accessibilityIdentifier_;
  std::vector<std::shared_ptr<Accessible>> accessibilityElements_;
};

}  // namespace platform::ui

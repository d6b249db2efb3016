/*
 * Keeps styled text as a list of runs and edits a range by cutting runs at its edges, changing
 * whole runs between the cuts and merging neighbours that look alike. splitAt() makes the cuts,
 * editRuns() and replaceCharacters() build on it, and joinRuns() restores the compact form.
 * Appending does not merge, so equal texts may be cut differently; comparison and attribute lookup
 * allow for that.
 */
#include "platform/ui/views/AttributedString.h"

#include "platform/ui/views/TextLayout.h"

#include <algorithm>

namespace platform::ui {

bool AttributedString::Run::looksLike(const Run& other) const {
  return font == other.font && color == other.color && attributes == other.attributes;
}

AttributedString::AttributedString(const QString& text, const Font& font, const QColor& color, Attributes attributes) {
  append(text, font, color, std::move(attributes));
}

void AttributedString::append(const QString& text, const Font& font, const QColor& color, Attributes attributes) {
  // Skipping empty text keeps isEmpty() true until there is a character, as it looks only at the
  // runs.
  if (!text.isEmpty()) runs_.push_back({text, font, color, std::move(attributes)});
}

void AttributedString::append(const AttributedString& other) {
  runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
}

QString AttributedString::string() const {
  QString text;
  for (const Run& run : runs_) text += run.text;
  return text;
}

int AttributedString::length() const {
  int total = 0;
  for (const Run& run : runs_) total += int(run.text.size());
  return total;
}

bool AttributedString::operator==(const AttributedString& other) const {
  // Copies are joined, not the operands, so "ab" in one run equals "a" and "b" in two runs of the
  // same look.
  AttributedString left = *this;
  AttributedString right = other;
  left.joinRuns();
  right.joinRuns();
  return std::equal(left.runs_.begin(), left.runs_.end(), right.runs_.begin(), right.runs_.end(),
                    [](const Run& a, const Run& b) { return a.text == b.text && a.looksLike(b); });
}

QVariant AttributedString::attribute(const QString& name, int index, Range* effectiveRange) const {
  if (index < 0 || index >= length()) return {};
  auto valueOf = [&name](const Run& run) {
    const auto found = run.attributes.find(name);
    return found == run.attributes.end() ? QVariant() : found->second;
  };
  size_t at = 0;
  // `start` is the position where run `at` begins. The index check above guarantees that the
  // search stops at a run.
  int start = 0;
  while (index >= start + runs_[at].text.size()) start += int(runs_[at++].text.size());
  const QVariant value = valueOf(runs_[at]);
  // A stretch can cover several runs, since neighbours may differ in colour yet share this value.
  // For runs "ab" and "cd" with the same value, index 2 gives {0, 4}.
  if (effectiveRange) {
    size_t first = at;
    int location = start;
    while (first > 0 && valueOf(runs_[first - 1]) == value) location -= int(runs_[--first].text.size());
    int end = start + int(runs_[at].text.size());
    for (size_t next = at + 1; next < runs_.size() && valueOf(runs_[next]) == value; ++next) {
      end += int(runs_[next].text.size());
    }
    *effectiveRange = {location, end - location};
  }
  return value;
}

void AttributedString::enumerateAttributeReverse(
    const QString& name, Range range, const std::function<void(const QVariant& value, Range stretch)>& visit) const {
  // A copy, so that the visitor may edit this text as it goes.
  const AttributedString text = *this;
  int end = std::min(range.end(), text.length());
  while (end > range.location) {
    Range stretch;
    // Asks about the last character not yet visited; the stretch may begin before the range and is
    // cut to it. With a value on positions 2 to 5 and the range {4, 6}, the visits are {6, 4}
    // without a value, then {4, 2} with it.
    const QVariant value = text.attribute(name, end - 1, &stretch);
    const int location = std::max(stretch.location, range.location);
    visit(value, {location, end - location});
    end = location;
  }
}

AttributedString AttributedString::attributedSubstring(Range range) const {
  AttributedString part = *this;
  const int length = part.length();
  // A range reaching outside the text is cut to it: {-2, 5} covers positions 0 to 3 of a longer
  // text.
  const int start = std::clamp(range.location, 0, length);
  const int end = std::clamp(range.end(), start, length);
  // The start is cut first: the second cut falls at or after it, so `first` stays valid. In the
  // other order, cutting at the start could shift the run that `last` points to.
  const size_t first = part.splitAt(start);
  const size_t last = part.splitAt(end);
  part.runs_ = std::vector<Run>(part.runs_.begin() + long(first), part.runs_.begin() + long(last));
  return part;
}

void AttributedString::replaceCharacters(Range range, const AttributedString& replacement) {
  const int start = std::clamp(range.location, 0, length());
  const int end = std::clamp(range.end(), start, length());
  const size_t first = splitAt(start);
  const size_t last = splitAt(end);
  runs_.erase(runs_.begin() + long(first), runs_.begin() + long(last));
  runs_.insert(runs_.begin() + long(first), replacement.runs_.begin(), replacement.runs_.end());
  // The replacement's ends may look like the text around them, so the seams are merged.
  joinRuns();
}

void AttributedString::setAttributes(Range range, const Font& font, const QColor& color, const Attributes& attributes) {
  // The whole attribute map is replaced, so values not in `attributes` are dropped, whereas
  // addAttribute() keeps the others.
  editRuns(range, [&](Run& run) {
    run.font = font;
    run.color = color;
    run.attributes = attributes;
  });
}

void AttributedString::addAttribute(const QString& name, const QVariant& value, Range range) {
  editRuns(range, [&](Run& run) { run.attributes[name] = value; });
}

// Cutting "hello" at 2 leaves "he" and "llo" and returns the index of "llo". An index where a run
// already starts cuts nothing.
size_t AttributedString::splitAt(int index) {
  int start = 0;
  for (size_t at = 0; at < runs_.size(); ++at) {
    const int size = int(runs_[at].text.size());
    if (index == start) return at;
    if (index < start + size) {
      Run tail = runs_[at];
      // Taken before the truncation below, which discards these characters.
      tail.text = runs_[at].text.mid(index - start);
      runs_[at].text.truncate(index - start);
      runs_.insert(runs_.begin() + long(at) + 1, std::move(tail));
      return at + 1;
    }
    start += size;
  }
  // No run starts at the end of the text, so the count is returned; callers use it as the open end
  // of a span of runs.
  return runs_.size();
}

void AttributedString::editRuns(Range range, const std::function<void(Run&)>& change) {
  const int start = std::clamp(range.location, 0, length());
  const int end = std::clamp(range.end(), start, length());
  const size_t first = splitAt(start);
  const size_t last = splitAt(end);
  for (size_t at = first; at < last; ++at) change(runs_[at]);
  joinRuns();
}

void AttributedString::joinRuns() {
  std::vector<Run> joined;
  for (Run& run : runs_) {
    if (run.text.isEmpty()) continue;
    if (!joined.empty() && joined.back().looksLike(run)) {
      joined.back().text += run.text;
    } else {
      joined.push_back(std::move(run));
    }
  }
  runs_ = std::move(joined);
}

QRectF AttributedString::boundingRect(const QSizeF& size) const {
  TextLayout layout(*this, {});
  const QSizeF used = layout.layout(size.width(), 0);
  return {0, 0, used.width(), qMin(used.height(), size.height())};
}

}  // namespace platform::ui

/*
 * Docks children to the edges of their container. setGeometry starts from the rectangle inside the
 * margins, and each docked child takes a strip off what the ones before it left. Sizes come from
 * the geometry recorded when a child was added, so repeated resizing does not drift.
 */
#include "window/align_layout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>
#include <vector>

namespace odestep {

AlignLayout::AlignLayout(QWidget* container, int border) : QLayout(container) {
  setContentsMargins(border, border, border, border);
  setSpacing(0);
  // The window has no size limits: children may be cut off instead.
  setSizeConstraint(QLayout::SetNoConstraint);
}

AlignLayout::~AlignLayout() {
  // The layout owns its items; deleting a QWidgetItem leaves the widget to its parent.
  for (const Entry& entry : entries_) delete entry.item;
}

void AlignLayout::Add(QWidget* child, Align align) {
  addChildWidget(child);
  entries_.push_back({new QWidgetItem(child), align, child->geometry()});
  invalidate();
}

void AlignLayout::addItem(QLayoutItem* item) {
  const QRect designed = item->widget() ? item->widget()->geometry() : item->geometry();
  entries_.push_back({item, Align::kNone, designed});
}

QLayoutItem* AlignLayout::itemAt(int index) const {
  // Qt walks a layout by index until it gets null, so an index past the end is an ordinary call.
  return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
  if (index < 0 || index >= entries_.size()) return nullptr;
  // The caller now owns the item, which the destructor no longer sees.
  return entries_.takeAt(index).item;
}

int AlignLayout::count() const { return static_cast<int>(entries_.size()); }

QSize AlignLayout::sizeHint() const {
  return parentWidget() ? parentWidget()->size() : QSize();
}

QSize AlignLayout::minimumSize() const { return QSize(0, 0); }

void AlignLayout::setGeometry(const QRect& rect) {
  // The base class stores the rectangle that geometry() returns.
  QLayout::setGeometry(rect);
  QRect area = rect.marginsRemoved(contentsMargins());
  // Widgets are placed directly: a QWidgetItem would impose the child's own size limits.
  auto place = [](const Entry& entry, const QRect& where) { WidgetOf(entry)->setGeometry(where); };

  for (const Entry& entry : entries_) {
    if (entry.align != Align::kTop) continue;
    place(entry, QRect(area.left(), area.top(), area.width(), entry.designed.height()));
    area.setTop(area.top() + entry.designed.height());
  }
  for (const Entry& entry : entries_) {
    if (entry.align != Align::kBottom) continue;
    // QRect's bottom() is the last row inside, hence the 1: with bottom 99 and a height of 20 the
    // strip starts at 80, and the area then ends at 79.
    const int top = area.bottom() + 1 - entry.designed.height();
    place(entry, QRect(area.left(), top, area.width(), entry.designed.height()));
    area.setBottom(top - 1);
  }
  std::vector<const Entry*> lefts;
  for (const Entry& entry : entries_) {
    if (entry.align == Align::kLeft) lefts.push_back(&entry);
  }
  // Stable, so children with the same designed x keep the order in which they were added.
  std::stable_sort(lefts.begin(), lefts.end(), [](const Entry* a, const Entry* b) {
    return a->designed.x() < b->designed.x();
  });
  for (const Entry* entry : lefts) {
    place(*entry, QRect(area.left(), area.top(), entry->designed.width(), area.height()));
    area.setLeft(area.left() + entry->designed.width());
  }
  for (const Entry& entry : entries_) {
    if (entry.align != Align::kRight) continue;
    const int left = area.right() + 1 - entry.designed.width();
    place(entry, QRect(left, area.top(), entry.designed.width(), area.height()));
    area.setRight(left - 1);
  }
  // Runs last, when the area is final; a client child does not shrink it.
  for (const Entry& entry : entries_) {
    if (entry.align == Align::kClient) place(entry, area);
    if (entry.align == Align::kNone) place(entry, entry.designed);
  }
}

void AlignLayout::PlaceTree(QWidget* container) {
  // The container goes first, because its layout fixes the size from which its children's own
  // layouts start.
  if (auto* layout = dynamic_cast<AlignLayout*>(container->layout())) {
    layout->setGeometry(container->rect());
  }
  // Containers without an AlignLayout are still descended into, so layouts below them are reached.
  for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    PlaceTree(child);
  }
}

}  // namespace odestep

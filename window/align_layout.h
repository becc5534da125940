#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

namespace odestep {

// Which edge of its container a control sticks to when the container changes size.
enum class Align { kNone, kTop, kBottom, kLeft, kRight, kClient };

// Places a container's children by edge alignment: the top child first, then the bottom one,
// then the left ones side by side in the order of their designed x, then the right one, and the
// filling child last takes what remains. Aligned children keep their designed extent across the
// edge they stick to; unaligned ones keep their designed rectangle, relative to the container's
// top-left corner, at any container size. The layout's contents margins are the container's
// border (1 px for a bevelled panel).
class AlignLayout : public QLayout {
 public:
  explicit AlignLayout(QWidget* container, int border = 0);
  ~AlignLayout() override;

  // Adopts `child` (already a child of the container) with its current geometry as the design.
  void Add(QWidget* child, Align align);

  void setGeometry(const QRect& rect) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;

  // Lays out `container` and then, top-down, every descendant that has an AlignLayout, so that
  // the whole tree is placed before the first showing (hidden widgets get no resize events).
  static void PlaceTree(QWidget* container);

 private:
  struct Entry {
    QLayoutItem* item;
    Align align;
    QRect designed;
  };
  static QWidget* WidgetOf(const Entry& entry) { return entry.item->widget(); }

  QList<Entry> entries_;
};

}  // namespace odestep

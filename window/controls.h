#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace odestep {

// A bevelled box that writes its caption in its own font and text colour, vertically centred,
// under whatever controls it holds; the blanks of a caption keep room for those controls.
// The caption is set on a grid of whole-pixel character cells, one pixel wider in bold, so
// that its blanks line up with the controls placed over them at any font rasterisation.
class Panel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBevel = 1;

  Panel(const QString& caption, Qt::Alignment caption_alignment, QWidget* parent);

  QString Caption() const { return caption_; }
  Qt::Alignment CaptionAlignment() const { return caption_alignment_; }
  // The cell of the caption's character `index`, in the panel's coordinates.
  QRect CharacterCell(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int CellWidth(QChar character) const;
  QRect CaptionArea() const;

  QString caption_;
  Qt::Alignment caption_alignment_;
};

// A push button that is never a default button: Enter and Return press it only while it has
// the focus, as Space does.
class PushButton : public QPushButton {
  Q_OBJECT

 public:
  PushButton(const QString& text, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A framed group without a title whose radio buttons stand in one row with equal widths.
// Button ids are the item indices; item 0 starts checked.
class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(const QStringList& items, QWidget* parent);

  QButtonGroup* Buttons() const { return buttons_; }
  int ItemIndex() const { return buttons_->checkedId(); }
  QRadioButton* Item(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceItems();

  QButtonGroup* buttons_;
};

}  // namespace odestep

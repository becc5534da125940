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
class Panel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBevel = 1;

  Panel(const QString& caption, Qt::Alignment caption_alignment, QWidget* parent);

  QString Caption() const { return caption_; }
  Qt::Alignment CaptionAlignment() const { return caption_alignment_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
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

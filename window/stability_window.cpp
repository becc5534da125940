/*
 * Shows the stability regions of one calculation as a picture, with a key of methods beside it and
 * notes below. The constructor lays out the controls once and sets the fixed texts; Show then
 * turns a calculation into a StabilityView and replaces the heading, picture, key lines and h·λ
 * note from it.
 */
#include "window/stability_window.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <string>

#include "qt/bitmap_image.h"
#include "qt/fonts.h"
#include "qt/text.h"
#include "session/stiffness.h"
#include "window/log_chart.h"
#include "window/window_parts.h"

namespace odestep {

StabilityWindow::StabilityWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  SetUpSideWindow(this, "StabilityWindow", FromUtf8(kStabilityWindowTexts.title));

  Heading = MakeNote(this, "Heading", QStringLiteral(u"調べている計算"));
  Heading->setFont(UiFont(Face::kProportionalGothic, kTextPixels + 2, true));
  Picture = new QLabel(this);
  Name(Picture, "Picture", QStringLiteral(u"安定領域の図"));
  Picture->setFixedSize(kStabilityWidth, kStabilityHeight);
  Key = new QWidget(this);
  Name(Key, "Key", QStringLiteral(u"解法と負の実軸上の安定区間"));
  key_lines_ = new QVBoxLayout(Key);
  key_lines_->setContentsMargins(0, 0, 0, 0);
  HLambdaNote = MakeNote(this, "HLambdaNote", QStringLiteral(u"計算の h·λ"));
  Legend = MakeNote(this, "Legend", QStringLiteral(u"図の読み方"));
  Legend->setText(FromUtf8(kStabilityWindowTexts.legend));
  CloseButton = MakeButton(this, "CloseButton", QStringLiteral(u"閉じる"));

  auto* side = new QVBoxLayout;
  QLabel* key_title = MakeNote(this, "KeyTitle", QStringLiteral(u"安定区間の見出し"));
  key_title->setText(FromUtf8(kStabilityWindowTexts.key_title));
  side->addWidget(key_title);
  side->addWidget(Key);
  side->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(Picture, 0, Qt::AlignTop);
  row->addLayout(side, 1);
  QHBoxLayout* buttons = ButtonRow({}, CloseButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(Heading);
  column->addLayout(row);
  column->addWidget(HLambdaNote);
  column->addWidget(Legend);
  column->addLayout(buttons);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

void StabilityWindow::Show(const CalculationInputs& inputs, const SolutionTable& table) {
  // Kept so that the owner can compare it with the latest calculation and skip a redraw.
  inputs_ = inputs;
  const StabilityView view = StabilityViewOf(inputs, table);
  Heading->setText(FromUtf8(view.heading));
  // The view lasts only until this function returns, so the pixmap is made from a copy of its
  // pixels.
  Picture->setPixmap(QPixmap::fromImage(ImageView(view.picture).copy()));
  // takeAt only removes the item from the layout. The label would stay a visible child of Key, so
  // the widget and its item are both deleted.
  while (QLayoutItem* item = key_lines_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const StabilityKeyLine& line : view.key) {
    key_lines_->addWidget(KeyLine(Key, line.colour, FromUtf8(line.text)));
  }
  HLambdaNote->setText(FromUtf8(view.note));
}

}  // namespace odestep

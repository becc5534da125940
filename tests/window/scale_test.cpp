// --scale N and ODESTEP_SCALE: the whole window N times larger in device pixels with the same
// layout, its text drawn anew at that size, the picture enlarged pixel by pixel. Each scale needs
// a process of its own (the factor is read when the application starts), so the test runs this
// program again in "--dump FOLDER [ARGUMENTS]" mode and compares what the runs wrote.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <iostream>

#include "cli/command_line.h"
#include "qt/bitmap_image.h"
#include "window/main_window.h"
#include "window/start_up.h"

using odestep::TForm1;

namespace {

// Writes every control's place in the window and its rendered size, in device pixels, and
// renders of the image area, the curve's label and the picture itself.
int Dump(int argc, char* argv[]) {
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QStringList arguments = {QStringLiteral("odestep")};
  for (int i = 3; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  odestep::cli::WindowChoices choices;
  if (odestep::cli::Run(arguments, std::cout, std::cerr, &choices)) return 1;
  odestep::KeepDevicePixels(choices.scale);
  int no_arguments = 1;
  QApplication application(no_arguments, argv);

  TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  form.ComboBoxEquation->setCurrentIndex(0);
  emit form.ComboBoxEquation->activated(0);
  form.ButtonGo->click();
  form.ButtonGraph->click();

  QFile file(folder + QStringLiteral("/geometry.txt"));
  if (!file.open(QIODevice::WriteOnly)) return 1;
  QTextStream out(&file);
  const qreal ratio = form.devicePixelRatioF();
  out << "ratio " << ratio << '\n';
  out << "window " << form.grab().size().width() << 'x' << form.grab().size().height() << '\n';
  for (QWidget* control : form.findChildren<QWidget*>()) {
    if (control->objectName().isEmpty()) continue;
    const QRect place(control->mapTo(&form, QPoint(0, 0)), control->size());
    const QSize rendered = control->grab().size();
    out << control->objectName() << ' ' << place.x() * ratio << ' ' << place.y() * ratio << ' '
        << place.width() * ratio << ' ' << place.height() * ratio << ' ' << rendered.width()
        << ' ' << rendered.height() << '\n';
  }
  form.Image->grab().save(folder + QStringLiteral("/image.png"));
  form.LabelCurve->grab().save(folder + QStringLiteral("/label.png"));
  odestep::ImageView(*form.Sheet().picture().bitmap())
      .save(folder + QStringLiteral("/picture.png"));
  return 0;
}

QStringList Lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every number of a geometry line times `factor`, the name kept.
QString Scaled(const QString& line, int factor) {
  QStringList fields = line.split(QLatin1Char(' '));
  for (qsizetype i = 1; i < fields.size(); ++i) {
    fields[i] = QString::number(fields[i].toInt() * factor);
  }
  return fields.join(QLatin1Char(' '));
}

QImage Rgb(const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }

}  // namespace

class ScaleTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

  // Runs a dump into a new folder with `arguments` and `scale_variable`; returns the folder.
  QString DumpWith(const QString& name, const QStringList& arguments,
                   const QString& scale_variable = QString()) {
    const QString path = folder_.filePath(name);
    QDir().mkpath(path);
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ODESTEP_SCALE"));
    if (!scale_variable.isEmpty()) {
      environment.insert(QStringLiteral("ODESTEP_SCALE"), scale_variable);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationFilePath(),
              QStringList{QStringLiteral("--dump"), path} + arguments);
    if (!run.waitForFinished(60000) || run.exitCode() != 0) {
      qWarning() << run.readAllStandardError();
      return QString();
    }
    return path;
  }

 private slots:
  void doublesEveryPlaceAndSize() {
    const QString plain = DumpWith(QStringLiteral("plain"), {});
    const QString doubled = DumpWith(QStringLiteral("doubled"), {QStringLiteral("--scale"),
                                                                 QStringLiteral("2")});
    const QString from_variable = DumpWith(QStringLiteral("variable"), {}, QStringLiteral("2"));
    QVERIFY(!plain.isEmpty() && !doubled.isEmpty() && !from_variable.isEmpty());

    const QStringList plain_lines = Lines(plain + QStringLiteral("/geometry.txt"));
    const QStringList doubled_lines = Lines(doubled + QStringLiteral("/geometry.txt"));
    QCOMPARE(plain_lines.value(0), QStringLiteral("ratio 1"));
    QCOMPARE(plain_lines.value(1), QStringLiteral("window 1005x637"));
    QCOMPARE(doubled_lines.value(0), QStringLiteral("ratio 2"));
    QCOMPARE(doubled_lines.value(1), QStringLiteral("window 2010x1274"));
    QVERIFY(plain_lines.size() > 20);  // every control of the window
    QCOMPARE(doubled_lines.size(), plain_lines.size());
    for (qsizetype i = 2; i < plain_lines.size(); ++i) {
      QCOMPARE(doubled_lines[i], Scaled(plain_lines[i], 2));
    }
    QCOMPARE(Lines(from_variable + QStringLiteral("/geometry.txt")), doubled_lines);

    // The picture: each of its pixels a 2 x 2 block, no blending.
    const QImage picture = Rgb(plain + QStringLiteral("/picture.png"));
    QCOMPARE(Rgb(doubled + QStringLiteral("/picture.png")), picture);
    QCOMPARE(Rgb(doubled + QStringLiteral("/image.png")),
             picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Text: drawn again at the larger size, not the small rendering blown up.
    const QImage label = Rgb(plain + QStringLiteral("/label.png"));
    const QImage label_doubled = Rgb(doubled + QStringLiteral("/label.png"));
    QCOMPARE(label_doubled.size(), label.size() * 2);
    QVERIFY(label_doubled !=
            label.scaled(label.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  }
};

int main(int argc, char* argv[]) {
  if (argc >= 3 && qstrcmp(argv[1], "--dump") == 0) return Dump(argc, argv);
  QApplication application(argc, argv);
  ScaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "scale_test.moc"

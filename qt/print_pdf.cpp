#include "qt/print_pdf.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <string>
#include <variant>

#include "qt/fonts.h"
#include "qt/text.h"
#include "session/handout_texts.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// The writer's units per inch; lengths below are in millimetres, sizes of type in points.
constexpr int kResolution = 1200;
constexpr double kSideMargin = 18;
constexpr double kTopMargin = 16;
constexpr double kBottomMargin = 20;
constexpr double kFootFromBottom = 11;

constexpr double kTitlePoints = 16;
constexpr double kSubtitlePoints = 10;
constexpr double kHeadingPoints = 12;
constexpr double kBodyPoints = 10;
constexpr double kFootPoints = 8;
// A listing is set at this size, or smaller where its widest line would not fit.
constexpr double kMostListingPoints = 10;

constexpr double kLineSpacing = 1.3;  // between the baselines of running text, in sizes
constexpr double kHeadingSpace = 5;   // above a heading
constexpr double kBlockSpace = 3;     // below any block
constexpr double kRuleWidth = 0.25;
constexpr double kIndent = 6;
constexpr double kFactsGap = 6;  // between a label and its value
constexpr double kCellGap = 4;   // between a table's columns

// A picture is at most this wide: 511 pixels then lie 0.25 mm apart.
constexpr double kMostGraphWidth = 130;
constexpr double kKeySwatch = 8;
constexpr double kKeyGap = 6;
constexpr double kKeyPenWidth = 0.6;

constexpr double kBoxWidth = 58;
constexpr double kBoxHeight = 8;
constexpr double kBoxRowHeight = 10;

const QColor kInk = Qt::black;
const QColor kGreyInk = QColor(96, 96, 96);
const QColor kRuleInk = QColor(128, 128, 128);

const HandoutTexts& kTexts = kHandoutTexts;

QColor ColourOf(Rgb rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

// Every face the writer sets, checked before anything is made: a face the system lacks would
// be replaced silently by another, unlike what the window shows.
void RequireFaces() {
  const QStringList families = QFontDatabase::families();
  for (const Face face : {Face::kProportionalGothic, Face::kFixedGothic}) {
    const QString family = QString::fromLatin1(FaceFamily(face));
    if (!families.contains(family)) {
      throw PrintFailure(text::Format(kTexts.font_missing, {FaceFamily(face)}));
    }
  }
}

// Sets a document's blocks on pages: once to count the pages, then again to paint them with
// their number of pages at the foot. Both runs take the same decisions from the same metrics.
class Setter {
 public:
  Setter(QPdfWriter& writer, QPainter* painter, const PrintDocument& document, int32_t pages)
      : writer_(writer), painter_(painter), document_(document), pages_(pages) {
    left_ = Mm(kSideMargin);
    width_ = writer.width() - 2 * left_;
    top_ = Mm(kTopMargin);
    bottom_ = writer.height() - Mm(kBottomMargin);
    y_ = top_;
  }

  // The number of pages.
  int32_t Set() {
    Title();
    const std::vector<PrintBlock>& blocks = document_.blocks;
    for (size_t i = 0; i < blocks.size(); ++i) {
      std::visit([&](const auto& block) { Place(block, i); }, blocks[i]);
    }
    Foot();
    return page_;
  }

 private:
  double Mm(double mm) const { return mm * kResolution / 25.4; }

  QFont FontOf(Face face, double points) const {
    QFont font = UiFont(face, 1);
    font.setPointSizeF(points);
    return font;
  }
  QFont Body() const { return FontOf(Face::kProportionalGothic, kBodyPoints); }
  QFontMetricsF Metrics(const QFont& font) const { return QFontMetricsF(font, &writer_); }
  double LineHeight(const QFont& font) const {
    return font.pointSizeF() * kLineSpacing * kResolution / 72;
  }

  double WrappedHeight(const QFont& font, double width, const QString& text) const {
    const double height =
        Metrics(font).boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, text).height();
    return std::max(height, LineHeight(font));
  }

  // Text from the left of `rect`, wrapped within it.
  void Wrapped(const QRectF& rect, const QFont& font, const QString& text,
               const QColor& ink = kInk) {
    if (!painter_) return;
    painter_->setFont(font);
    painter_->setPen(ink);
    painter_->drawText(rect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
  }

  // One line with its baseline at `baseline`.
  void Line(double x, double baseline, const QFont& font, const QString& text,
            const QColor& ink = kInk) {
    if (!painter_) return;
    painter_->setFont(font);
    painter_->setPen(ink);
    painter_->drawText(QPointF(x, baseline), text);
  }

  void Rule(double y) {
    if (!painter_) return;
    painter_->setPen(QPen(kRuleInk, Mm(kRuleWidth)));
    painter_->drawLine(QPointF(left_, y), QPointF(left_ + width_, y));
  }

  bool PageEmpty() const { return y_ <= top_; }

  void NewPage() {
    Foot();
    if (painter_) writer_.newPage();
    ++page_;
    y_ = top_;
  }

  // A new page unless `height` fits below, or the page is still empty (nothing would fit better).
  void Room(double height) {
    if (y_ + height > bottom_ && !PageEmpty()) NewPage();
  }

  void Foot() {
    const QFont font = FontOf(Face::kProportionalGothic, kFootPoints);
    const std::string foot =
        text::Format(kTexts.page_format, {std::string_view(document_.title), page_, pages_});
    const QString text = FromUtf8(foot);
    const double x = left_ + (width_ - Metrics(font).horizontalAdvance(text)) / 2;
    Line(x, writer_.height() - Mm(kFootFromBottom), font, text, kGreyInk);
  }

  void Title() {
    const QFont title = FontOf(Face::kProportionalGothic, kTitlePoints);
    Line(left_, y_ + Metrics(title).ascent(), title, FromUtf8(document_.title));
    y_ += LineHeight(title);
    if (!document_.subtitle.empty()) {
      const QFont subtitle = FontOf(Face::kProportionalGothic, kSubtitlePoints);
      const QString text = FromUtf8(document_.subtitle);
      const double height = WrappedHeight(subtitle, width_, text);
      Wrapped(QRectF(left_, y_, width_, height), subtitle, text, kGreyInk);
      y_ += height;
    }
    y_ += Mm(1);
    Rule(y_);
    y_ += Mm(kBlockSpace);
  }

  // A block stays on one page where it fits in half of one; a longer one begins where half a
  // page is free, and runs on over the pages.
  double Kept(double whole) const { return std::min(whole, (bottom_ - top_) / 2); }

  // How much of a block must stand on the page below the heading before it.
  double FirstHeight(const PrintBlock& block) const {
    return std::visit([&](const auto& b) { return FirstHeightOf(b); }, block);
  }

  // What a heading keeps on its page: the paragraphs after it and the start of the block they
  // introduce (a question and its first boxes).
  double KeptHeight(size_t heading) const {
    const std::vector<PrintBlock>& blocks = document_.blocks;
    double height = 0;
    for (size_t i = heading + 1; i < blocks.size(); ++i) {
      height += FirstHeight(blocks[i]);
      if (!std::holds_alternative<PrintParagraph>(blocks[i])) break;
    }
    return height;
  }

  double HeadingHeight() const {
    return Mm(kHeadingSpace) + LineHeight(FontOf(Face::kProportionalGothic, kHeadingPoints)) +
           Mm(1.5);
  }

  // Headings.
  double FirstHeightOf(const PrintHeading&) const { return HeadingHeight(); }
  void Place(const PrintHeading& heading, size_t index) {
    Room(HeadingHeight() + KeptHeight(index));
    if (!PageEmpty()) y_ += Mm(kHeadingSpace);
    const QFont font = FontOf(Face::kProportionalGothic, kHeadingPoints);
    Line(left_, y_ + Metrics(font).ascent(), font, FromUtf8(heading.text));
    y_ += LineHeight(font);
    Rule(y_);
    y_ += Mm(1.5);
  }

  // Running text.
  double FirstHeightOf(const PrintParagraph& paragraph) const {
    return WrappedHeight(Body(), width_, FromUtf8(paragraph.text)) + Mm(kBlockSpace);
  }
  void Place(const PrintParagraph& paragraph, size_t) {
    const QString text = FromUtf8(paragraph.text);
    const double height = WrappedHeight(Body(), width_, text);
    Room(height);
    Wrapped(QRectF(left_, y_, width_, height), Body(), text);
    y_ += height + Mm(kBlockSpace);
  }

  // Labels and values.
  double LabelWidth(const PrintFacts& facts) const {
    double widest = 0;
    for (const auto& [label, value] : facts.rows) {
      widest = std::max(widest, Metrics(Body()).horizontalAdvance(FromUtf8(label)));
    }
    return std::min(widest + Mm(kFactsGap), width_ / 2);
  }
  double FactHeight(const std::pair<std::string, std::string>& row, double label_width) const {
    return std::max(WrappedHeight(Body(), label_width - Mm(kFactsGap), FromUtf8(row.first)),
                    WrappedHeight(Body(), width_ - label_width, FromUtf8(row.second)));
  }
  double FirstHeightOf(const PrintFacts& facts) const {
    return facts.rows.empty() ? 0 : FactHeight(facts.rows.front(), LabelWidth(facts));
  }
  void Place(const PrintFacts& facts, size_t) {
    const double label_width = LabelWidth(facts);
    for (const auto& row : facts.rows) {
      const double height = FactHeight(row, label_width);
      Room(height);
      Wrapped(QRectF(left_, y_, label_width - Mm(kFactsGap), height), Body(), FromUtf8(row.first),
              kGreyInk);
      Wrapped(QRectF(left_ + label_width, y_, width_ - label_width, height), Body(),
              FromUtf8(row.second));
      y_ += height;
    }
    y_ += Mm(kBlockSpace);
  }

  // Fixed-pitch lines whose columns stay aligned: the size that fits the widest.
  QFont ListingFont(const PrintListing& listing) const {
    int32_t columns = text::DisplayWidth(listing.header);
    for (const std::string& row : listing.rows) {
      columns = std::max(columns, text::DisplayWidth(row));
    }
    QFont font = FontOf(Face::kFixedGothic, kMostListingPoints);
    const double column = Metrics(font).horizontalAdvance(QStringLiteral("0"));
    if (columns * column > width_) {
      font.setPointSizeF(kMostListingPoints * width_ / (columns * column));
    }
    return font;
  }
  double FirstHeightOf(const PrintListing& listing) const {
    const size_t lines = 1 + listing.rows.size() + listing.notes.size();
    return Kept(lines * LineHeight(ListingFont(listing)) + Mm(1));
  }
  void ListingHeader(const PrintListing& listing, const QFont& font) {
    Line(left_, y_ + Metrics(font).ascent(), font, FromUtf8(listing.header));
    y_ += LineHeight(font);
    Rule(y_);
    y_ += Mm(1);
  }
  void Place(const PrintListing& listing, size_t) {
    const QFont font = ListingFont(listing);
    const double line = LineHeight(font);
    const double ascent = Metrics(font).ascent();
    Room(FirstHeightOf(listing));
    ListingHeader(listing, font);
    for (const std::string& row : listing.rows) {
      if (y_ + line > bottom_) {
        NewPage();
        ListingHeader(listing, font);
      }
      Line(left_, y_ + ascent, font, FromUtf8(row));
      y_ += line;
    }
    for (const std::string& note : listing.notes) {
      Room(line);
      Line(left_, y_ + ascent, font, FromUtf8(note));
      y_ += line;
    }
    y_ += Mm(kBlockSpace);
  }

  // A picture and its key.
  QRectF GraphRect(const PrintGraph& graph) const {
    if (graph.sketch.width <= 0 || graph.sketch.height <= 0) return {};
    double width = std::min(width_, Mm(kMostGraphWidth));
    double height = width * graph.sketch.height / graph.sketch.width;
    const double most_height =
        (bottom_ - top_) - HeadingHeight() - KeyHeight(graph) - Mm(kBlockSpace);
    if (height > most_height) {
      width *= most_height / height;
      height = most_height;
    }
    return QRectF(left_ + (width_ - width) / 2, 0, width, height);
  }
  double KeyHeight(const PrintGraph& graph) const {
    return graph.key.empty() ? 0 : LineHeight(Body()) + Mm(1);
  }
  double FirstHeightOf(const PrintGraph& graph) const {
    return GraphRect(graph).height() + KeyHeight(graph) + Mm(kBlockSpace);
  }
  void Place(const PrintGraph& graph, size_t) {
    Room(FirstHeightOf(graph));
    QRectF rect = GraphRect(graph);
    rect.moveTop(y_);
    if (painter_ && !rect.isEmpty()) DrawSketch(graph.sketch, rect);
    y_ += rect.height() + Mm(1);
    double x = rect.left();
    const double baseline = y_ + Metrics(Body()).ascent();
    for (const auto& [colour, name] : graph.key) {
      if (painter_) {
        painter_->setPen(QPen(ColourOf(colour), Mm(kKeyPenWidth)));
        const double middle = baseline - Metrics(Body()).xHeight() / 2;
        painter_->drawLine(QPointF(x, middle), QPointF(x + Mm(kKeySwatch), middle));
      }
      x += Mm(kKeySwatch + 2);
      const QString text = FromUtf8(name);
      Line(x, baseline, Body(), text);
      x += Metrics(Body()).horizontalAdvance(text) + Mm(kKeyGap);
    }
    y_ += KeyHeight(graph) + Mm(kBlockSpace);
  }

  // The canvas's strokes and texts, pixel (x, y) of the sketch at rect's corner + scale·(x, y).
  void DrawSketch(const Sketch& sketch, const QRectF& rect) {
    const double scale = rect.width() / sketch.width;
    const auto at = [&](double x, double y) { return rect.topLeft() + QPointF(x, y) * scale; };
    const auto area = [&](const SketchRect& r) {
      return QRectF(at(r.left, r.top), at(r.right + 1.0, r.bottom + 1.0)).intersected(rect);
    };
    painter_->save();
    painter_->setClipRect(rect);
    painter_->fillRect(rect, Qt::white);
    for (const SketchItem& item : sketch.items) {
      if (const auto* fill = std::get_if<SketchFill>(&item)) {
        painter_->fillRect(area(fill->rect), ColourOf(fill->colour));
      } else if (const auto* stroke = std::get_if<SketchStroke>(&item)) {
        // A pen block reaches right and down from its pixel: the line runs through its middle.
        const double half = stroke->pen_width / 2.0;
        QPolygonF line;
        for (const SketchPoint& p : stroke->points) line << at(p.x + half, p.y + half);
        QPen pen(ColourOf(stroke->colour), stroke->pen_width * scale, Qt::SolidLine, Qt::SquareCap,
                 Qt::MiterJoin);
        painter_->setClipRect(area(stroke->clip));
        painter_->setPen(pen);
        painter_->drawPolyline(line);
      } else if (const auto* label = std::get_if<SketchText>(&item)) {
        painter_->setClipRect(rect);
        SketchLabel(*label, area(label->box));
      }
    }
    painter_->restore();
    painter_->setPen(QPen(kRuleInk, Mm(kRuleWidth)));
    painter_->drawRect(rect);
  }

  // A label of the pixel font in a face whose digits stand as high as its box, its ink centred
  // on the box (a "y" hangs below the digits' line as the pixel font's does).
  void SketchLabel(const SketchText& label, const QRectF& box) {
    QFont font = FontOf(Face::kProportionalGothic, kBodyPoints);
    const double cap = Metrics(font).capHeight();
    if (cap <= 0) return;
    font.setPointSizeF(kBodyPoints * box.height() / cap);
    const QString text = FromUtf8(label.text);
    const QPointF origin = box.center() - Metrics(font).tightBoundingRect(text).center();
    Line(origin.x(), origin.y(), font, text, ColourOf(label.colour));
  }

  // A table, right-aligned, at the size that fits the page's width.
  QFont TableFont(const PrintTable& table, std::vector<double>& widths) const {
    QFont font = Body();
    const auto measure = [&] {
      widths.assign(table.header.size(), 0);
      const auto widen = [&](const std::vector<std::string>& cells) {
        for (size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
          widths[c] = std::max(widths[c], Metrics(font).horizontalAdvance(FromUtf8(cells[c])));
        }
      };
      widen(table.header);
      for (const auto& row : table.rows) widen(row);
      double total = 0;
      for (double& w : widths) total += (w += Mm(kCellGap));
      return total;
    };
    const double total = measure();
    if (total > width_) {
      font.setPointSizeF(kBodyPoints * width_ / total);
      measure();
    }
    return font;
  }
  double FirstHeightOf(const PrintTable& table) const {
    std::vector<double> widths;
    const double line = LineHeight(TableFont(table, widths));
    return Kept((table.rows.size() + 1) * line + Mm(1 + kBlockSpace));
  }
  void TableRow(const std::vector<std::string>& cells, const std::vector<double>& widths,
                const QFont& font) {
    double x = left_;
    const double baseline = y_ + Metrics(font).ascent();
    for (size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
      const QString text = FromUtf8(cells[c]);
      x += widths[c];
      Line(x - Metrics(font).horizontalAdvance(text), baseline, font, text);
    }
    y_ += LineHeight(font);
  }
  void Place(const PrintTable& table, size_t) {
    std::vector<double> widths;
    const QFont font = TableFont(table, widths);
    Room(FirstHeightOf(table));
    TableRow(table.header, widths, font);
    Rule(y_);
    y_ += Mm(1);
    for (const auto& row : table.rows) {
      Room(LineHeight(font));
      TableRow(row, widths, font);
    }
    y_ += Mm(kBlockSpace);
  }

  // A box beside each label.
  double LabelLineWidth() const { return width_ - Mm(kIndent + kBoxWidth + kFactsGap); }
  double BoxRowHeight(const std::string& label) const {
    return std::max(Mm(kBoxRowHeight), WrappedHeight(Body(), LabelLineWidth(), FromUtf8(label)));
  }
  double FirstHeightOf(const PrintAnswerBoxes& boxes) const {
    double height = LineHeight(Body());
    for (const std::string& label : boxes.labels) height += BoxRowHeight(label);
    return Kept(height + Mm(kBlockSpace));
  }
  void Place(const PrintAnswerBoxes& boxes, size_t) {
    Room(FirstHeightOf(boxes));
    const QFont font = Body();
    Line(left_, y_ + Metrics(font).ascent(), font, FromUtf8(boxes.caption));
    y_ += LineHeight(font);
    for (const std::string& label : boxes.labels) {
      const double height = BoxRowHeight(label);
      Room(height);
      const double middle = y_ + height / 2;
      const QString text = FromUtf8(label);
      const double text_height = WrappedHeight(font, LabelLineWidth(), text);
      Wrapped(QRectF(left_ + Mm(kIndent), middle - text_height / 2, LabelLineWidth(), text_height),
              font, text);
      if (painter_) {
        painter_->setPen(QPen(kInk, Mm(kRuleWidth)));
        painter_->setBrush(Qt::NoBrush);
        painter_->drawRect(QRectF(left_ + width_ - Mm(kBoxWidth), middle - Mm(kBoxHeight) / 2,
                                  Mm(kBoxWidth), Mm(kBoxHeight)));
      }
      y_ += height;
    }
    y_ += Mm(kBlockSpace);
  }

  // A caption and its lines, indented.
  double FirstHeightOf(const PrintLines& lines) const {
    return Kept((lines.lines.size() + 1) * LineHeight(Body()) + Mm(kBlockSpace));
  }
  void Place(const PrintLines& lines, size_t) {
    const QFont font = Body();
    const double line = LineHeight(font);
    const double ascent = Metrics(font).ascent();
    Room(FirstHeightOf(lines));
    Line(left_, y_ + ascent, font, FromUtf8(lines.caption));
    y_ += line;
    for (const std::string& text : lines.lines) {
      Room(line);
      Line(left_ + Mm(kIndent), y_ + ascent, font, FromUtf8(text));
      y_ += line;
    }
    y_ += Mm(kBlockSpace);
  }

  double FirstHeightOf(const PrintPageBreak&) const { return 0; }
  void Place(const PrintPageBreak&, size_t) {
    if (!PageEmpty()) NewPage();
  }

  QPdfWriter& writer_;
  QPainter* painter_;
  const PrintDocument& document_;
  int32_t pages_;
  int32_t page_ = 1;
  double left_ = 0, width_ = 0, top_ = 0, bottom_ = 0;
  double y_ = 0;
};

}  // namespace

QByteArray PdfBytes(const PrintDocument& document) {
  RequireFaces();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(kResolution);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  writer.setTitle(FromUtf8(document.title + "　" + document.subtitle));
  writer.setCreator(QStringLiteral("odestep"));

  const int32_t pages = Setter(writer, nullptr, document, 0).Set();
  QPainter painter;
  if (!painter.begin(&writer)) throw PrintFailure(std::string(kTexts.pdf_failed));
  painter.setRenderHint(QPainter::Antialiasing);
  Setter(writer, &painter, document, pages).Set();
  if (!painter.end() || bytes.isEmpty()) throw PrintFailure(std::string(kTexts.pdf_failed));
  return bytes;
}

PrintApplication::PrintApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Qt keeps a reference to these for the application's lifetime.
  static int argc = 3;
  static char program[] = "odestep";
  static char platform_option[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {program, platform_option, platform, nullptr};
  // The platform's start-up may speak of the desktop session it would serve (XDG_RUNTIME_DIR
  // unset), which a PDF does not need: none of that reaches the command line's standard error.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  own_ = std::make_unique<QGuiApplication>(argc, argv);
  qInstallMessageHandler(previous);
}

PrintApplication::~PrintApplication() = default;

}  // namespace odestep

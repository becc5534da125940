/*
 * Describes printable documents to the page as JavaScript values and offers it the exercise sheet
 * through embind. ExerciseDocuments makes one exercise set from the form and returns its sheet and
 * key, or an error box. PrintDocumentValue has BlockFields write each block into an object of its
 * own, whose "kind" tells the page which other fields to expect. Graphs go on through SketchValue
 * and ItemValue as strokes, texts and fills, not pixels.
 */
#include "print_values.h"

#include <emscripten/bind.h>

#include <string>
#include <type_traits>
#include <variant>

#include "analysis/exercises.h"
#include "numeric/methods.h"
#include "page_values.h"
#include "session/handout_texts.h"

namespace odestep::page {
namespace {

// Four edges, not a width and height: [10, 20, 110, 70] is 100 wide and 50 high.
val RectValue(const SketchRect& rect) {
  val array = val::array();
  for (const int32_t edge : {rect.left, rect.top, rect.right, rect.bottom}) {
    array.call<void>("push", edge);
  }
  return array;
}

// A chain of tests, not a visit: an item type added without a branch would still compile and come
// out as an empty object with no kind.
val ItemValue(const SketchItem& item) {
  val value = val::object();
  if (const auto* stroke = std::get_if<SketchStroke>(&item)) {
    // Coordinates lie flat, to be read in pairs: (10, 20) and (30, 40) become [10, 20, 30, 40].
    val points = val::array();
    for (const SketchPoint& point : stroke->points) {
      points.call<void>("push", point.x);
      points.call<void>("push", point.y);
    }
    value.set("kind", std::string("stroke"));
    value.set("colour", CssColour(stroke->colour));
    value.set("width", stroke->pen_width);
    value.set("clip", RectValue(stroke->clip));
    value.set("points", points);
  } else if (const auto* label = std::get_if<SketchText>(&item)) {
    value.set("kind", std::string("text"));
    value.set("box", RectValue(label->box));
    value.set("text", label->text);
    value.set("colour", CssColour(label->colour));
  } else if (const auto* fill = std::get_if<SketchFill>(&item)) {
    value.set("kind", std::string("fill"));
    value.set("rect", RectValue(fill->rect));
    value.set("colour", CssColour(fill->colour));
  }
  return value;
}

// Items keep the sketch's order, which matters where one is drawn over another.
val SketchValue(const Sketch& sketch) {
  val items = val::array();
  for (const SketchItem& item : sketch.items) items.call<void>("push", ItemValue(item));
  val value = val::object();
  value.set("width", sketch.width);
  value.set("height", sketch.height);
  value.set("items", items);
  return value;
}

val RowsValue(const std::vector<std::vector<std::string>>& rows) {
  val array = val::array();
  for (const auto& row : rows) array.call<void>("push", TextArray(row));
  return array;
}

// The fields of one block, beside its kind.
struct BlockFields {
  // The caller's object, which must outlive the visit. The const operators can still write to it,
  // since const does not reach through a reference.
  val& value;
  void operator()(const PrintHeading& block) const { Kind("heading").set("text", block.text); }
  void operator()(const PrintParagraph& block) const { Kind("paragraph").set("text", block.text); }
  void operator()(const PrintFacts& block) const {
    val rows = val::array();
    for (const auto& [label, fact] : block.rows) {
      val row = val::array();
      row.call<void>("push", label);
      row.call<void>("push", fact);
      rows.call<void>("push", row);
    }
    Kind("facts").set("rows", rows);
  }
  void operator()(const PrintListing& block) const {
    Kind("listing").set("header", block.header);
    value.set("rows", TextArray(block.rows));
    value.set("notes", TextArray(block.notes));
  }
  void operator()(const PrintGraph& block) const {
    val key = val::array();
    for (const auto& [colour, name] : block.key) {
      val entry = val::object();
      entry.set("colour", CssColour(colour));
      entry.set("text", name);
      key.call<void>("push", entry);
    }
    Kind("graph").set("sketch", SketchValue(block.sketch));
    value.set("key", key);
  }
  void operator()(const PrintTable& block) const {
    Kind("table").set("header", TextArray(block.header));
    value.set("rows", RowsValue(block.rows));
  }
  void operator()(const PrintAnswerBoxes& block) const {
    Kind("boxes").set("caption", block.caption);
    value.set("labels", TextArray(block.labels));
  }
  void operator()(const PrintLines& block) const {
    Kind("lines").set("caption", block.caption);
    value.set("lines", TextArray(block.lines));
  }
  void operator()(const PrintPageBreak&) const { Kind("break"); }

  // Returns the block's own object, so that a further field can be chained after the kind.
  val& Kind(const char* kind) const {
    value.set("kind", std::string(kind));
    return value;
  }
};

// A form's refusal or a fault, as the error box shows it.
val ErrorBoxValue(const std::string& text) {
  // The same {error, text} box as in OutcomeValue, so the page can show both in one way.
  val box = val::object();
  box.set("error", true);
  box.set("text", text);
  val result = val::object();
  result.set("box", box);
  return result;
}

// The exercise sheet and its key from the page's form (its fields as typed, the method's key),
// refused as the command line refuses them: {sheet, key} or {box}.
val ExerciseDocuments(const std::string& count, const std::string& seed,
                      const std::string& method) {
  const HandoutTexts& texts = kHandoutTexts;
  analysis::ExerciseSet set;
  try {
    // Each typed text is followed by the label of its field, and the pairs must keep this order.
    set = analysis::MakeExercises(analysis::ReadExerciseRequest(
        {count, texts.count_label, seed, texts.seed_label, method, texts.method_label}));
  } catch (const analysis::ExerciseRefusal& refusal) {
    return ErrorBoxValue(refusal.what());
  }
  // Checks the finished set: a refused form throws above, while a fault in the set comes back as
  // text.
  if (const std::optional<std::string> fault = analysis::ExerciseFault(set)) {
    return ErrorBoxValue(*fault);
  }
  val documents = val::object();
  // Sheet and key come from the same set, so the answers belong to the questions.
  documents.set("sheet", PrintDocumentValue(analysis::ExerciseSheet(set)));
  documents.set("key", PrintDocumentValue(analysis::AnswerKey(set)));
  return documents;
}

// The methods an exercise may ask for, in the table's order: [{key, name}].
val ExerciseMethodValues() {
  // The key is what ExerciseDocuments takes back as its method.
  val methods = val::array();
  for (const MethodId id : analysis::ExerciseMethods()) {
    val entry = val::object();
    entry.set("key", std::string(MethodOf(id).key));
    entry.set("name", std::string(MethodOf(id).name));
    methods.call<void>("push", entry);
  }
  return methods;
}

}  // namespace

val PrintDocumentValue(const PrintDocument& document) {
  val blocks = val::array();
  for (const PrintBlock& block : document.blocks) {
    val value = val::object();
    // visit needs an overload for each block type, so a new type that no operator in BlockFields
    // accepts does not compile.
    std::visit(BlockFields{value}, block);
    blocks.call<void>("push", value);
  }
  val result = val::object();
  result.set("title", document.title);
  result.set("subtitle", document.subtitle);
  result.set("blocks", blocks);
  return result;
}

}  // namespace odestep::page

// Registered when the module starts. The quoted names are the ones the page calls; ExerciseMethods
// differs from the C++ function behind it.
EMSCRIPTEN_BINDINGS(print_documents) {
  emscripten::function("ExerciseDocuments", &odestep::page::ExerciseDocuments);
  emscripten::function("ExerciseMethods", &odestep::page::ExerciseMethodValues);
}

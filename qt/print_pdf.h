#pragma once

// Print documents (display/print_document.h) as A4 PDF files, through Qt's own PDF writer and
// painter. Texts are set in the IPA faces, which the file embeds (only the glyphs it uses), so
// that they can be selected and searched; a glyph those faces lack (the subscripts ᵢ, ₁ …) comes
// from the face the system substitutes, embedded alike. Pictures are drawn as vectors from their
// sketches (display/sketch.h), each stroke as the canvas painted it. Pages are numbered at their
// foot; a listing's header stands above its rows on every page.

#include <QByteArray>
#include <QGuiApplication>
#include <memory>
#include <stdexcept>

#include "display/print_document.h"

namespace odestep {

// Why a document could not be made, in the words of session/handout_texts.h.
class PrintFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The document as the bytes of an A4 PDF file. Needs a QGuiApplication (PrintApplication);
// throws PrintFailure where one of the IPA faces is not installed or the writer fails, so that
// nothing is written then.
QByteArray PdfBytes(const PrintDocument& document);

// The fonts need a QGuiApplication; where the program has none yet (the command line), this
// makes one for its lifetime on the platform that needs no display.
class PrintApplication {
 public:
  PrintApplication();
  ~PrintApplication();
  PrintApplication(const PrintApplication&) = delete;
  PrintApplication& operator=(const PrintApplication&) = delete;

 private:
  std::unique_ptr<QGuiApplication> own_;
};

}  // namespace odestep

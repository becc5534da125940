#include "qt/fonts.h"

namespace odestep {

const char* FaceFamily(Face face) {
  switch (face) {
    case Face::kProportionalGothic:
      return "IPAPGothic";
    case Face::kFixedGothic:
      return "IPAGothic";
    case Face::kFixedMincho:
      return "IPAMincho";
  }
  __builtin_unreachable();  // every face is listed above
}

QFont UiFont(Face face, int pixel_height, bool bold) {
  QFont font(QString::fromLatin1(FaceFamily(face)));
  font.setPixelSize(pixel_height);
  font.setBold(bold);
  font.setFixedPitch(face != Face::kProportionalGothic);
  font.setStyleHint(face == Face::kFixedMincho ? QFont::Serif : QFont::SansSerif);
  // Kerning would break the two-columns-per-full-width-character grid of the fixed faces.
  font.setKerning(false);
  return font;
}

}  // namespace odestep

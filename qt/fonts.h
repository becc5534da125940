#pragma once

#include <QFont>

namespace odestep {

// The three faces of the design, by kind. Each maps to an installed face of the same kind.
enum class Face {
  kProportionalGothic,  // ＭＳ Ｐゴシック
  kFixedGothic,         // ＭＳ ゴシック
  kFixedMincho,         // ＭＳ 明朝
};

// The face that stands in for `face` on this system.
const char* FaceFamily(Face face);

// A font of `face` whose characters are `pixel_height` device pixels high (leading excluded).
QFont UiFont(Face face, int pixel_height, bool bold = false);

}  // namespace odestep

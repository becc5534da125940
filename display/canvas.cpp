#include "display/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace odestep {
namespace {

using Wide = __int128;

Wide FloorDiv(Wide n, Wide d) {  // d > 0
  Wide q = n / d;
  if (n % d != 0 && n < 0) --q;
  return q;
}

Wide CeilDiv(Wide n, Wide d) { return -FloorDiv(-n, d); }

// One axis of a line: the coordinate at step k is start + sign * offset(k).
struct Axis {
  int64_t start;
  int64_t sign;
};

// The steps k at which start + sign * offset lies in [lo, hi], as offset bounds [a, b].
void OffsetBounds(const Axis& axis, int64_t lo, int64_t hi, int64_t& a, int64_t& b) {
  if (axis.sign > 0) {
    a = lo - axis.start;
    b = hi - axis.start;
  } else {
    a = axis.start - hi;
    b = axis.start - lo;
  }
}

}  // namespace

Canvas::Canvas(int32_t width, int32_t height) {
  if (width > 0 && height > 0) {
    bitmap_.width = width;
    bitmap_.height = height;
    bitmap_.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kWhite);
  }
  ResetClip();
}

void Canvas::SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  clip_left_ = std::max(left, 0);
  clip_top_ = std::max(top, 0);
  clip_right_ = std::min(right, bitmap_.width - 1);
  clip_bottom_ = std::min(bottom, bitmap_.height - 1);
}

void Canvas::ResetClip() { SetClip(0, 0, bitmap_.width - 1, bitmap_.height - 1); }

void Canvas::FillRect() {
  if (clip_left_ > clip_right_) return;
  if (sketch_) {
    const SketchRect rect{clip_left_, clip_top_, clip_right_, clip_bottom_};
    if (rect == SketchRect{0, 0, bitmap_.width - 1, bitmap_.height - 1}) sketch_->items.clear();
    sketch_->items.emplace_back(SketchFill{rect, brush_color_});
  }
  for (int64_t row = clip_top_; row <= clip_bottom_; ++row) {
    Rgb* line = bitmap_.pixels.data() + row * bitmap_.width;
    std::fill(line + clip_left_, line + int64_t{clip_right_} + 1, brush_color_);
  }
}

void Canvas::MoveTo(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

void Canvas::PaintBlock(int64_t x, int64_t y) {
  const int64_t right = std::min<int64_t>(x + pen_width_ - 1, clip_right_);
  const int64_t bottom = std::min<int64_t>(y + pen_width_ - 1, clip_bottom_);
  for (int64_t row = std::max<int64_t>(y, clip_top_); row <= bottom; ++row) {
    Rgb* line = bitmap_.pixels.data() + row * bitmap_.width;
    for (int64_t column = std::max<int64_t>(x, clip_left_); column <= right; ++column) {
      line[column] = pen_color_;
    }
  }
}

// Bresenham in closed form: along the major axis the line takes `length` steps (the end pixel
// is not painted); at step k the minor offset is k * minor / length rounded to nearest, a tie
// going back toward the start: m(k) = floor((2 k minor + length - 1) / (2 length)). Since m is
// monotone, the steps that land on the bitmap form one interval, found without walking.
void Canvas::LineTo(int32_t x, int32_t y) {
  if (sketch_ && !in_text_ && (x != x_ || y != y_)) SketchLine(x_, y_, x, y);
  const int64_t dx = int64_t{x} - x_;
  const int64_t dy = int64_t{y} - y_;
  const Axis ax{x_, dx < 0 ? -1 : 1};
  const Axis ay{y_, dy < 0 ? -1 : 1};
  x_ = x;
  y_ = y;

  const bool x_major = std::abs(dx) >= std::abs(dy);
  const int64_t length = x_major ? std::abs(dx) : std::abs(dy);
  const int64_t minor = x_major ? std::abs(dy) : std::abs(dx);
  const Axis& major_axis = x_major ? ax : ay;
  const Axis& minor_axis = x_major ? ay : ax;
  if (length == 0 || bitmap_.pixels.empty()) return;

  // A pixel counts if any part of its pen block lies in the clip rectangle.
  const int64_t margin = pen_width_ - 1;
  const int64_t major_low = x_major ? clip_left_ : clip_top_;
  const int64_t major_high = x_major ? clip_right_ : clip_bottom_;
  const int64_t minor_low = x_major ? clip_top_ : clip_left_;
  const int64_t minor_high = x_major ? clip_bottom_ : clip_right_;

  int64_t a = 0, b = 0;
  OffsetBounds(major_axis, major_low - margin, major_high, a, b);
  Wide first = std::max<int64_t>(0, a);
  Wide last = std::min<int64_t>(length - 1, b);

  OffsetBounds(minor_axis, minor_low - margin, minor_high, a, b);
  const Wide two_length = Wide{2} * length;
  if (minor == 0) {
    if (a > 0 || b < 0) last = -1;
  } else {
    const Wide two_minor = Wide{2} * minor;
    first = std::max(first, CeilDiv((Wide{2} * a - 1) * length + 1, two_minor));
    last = std::min(last, CeilDiv((Wide{2} * b + 1) * length + 1, two_minor) - 1);
  }

  if (first <= last) {
    const Wide numerator = Wide{2} * first * minor + length - 1;
    int64_t offset = static_cast<int64_t>(numerator / two_length);
    int64_t remainder = static_cast<int64_t>(numerator % two_length);
    const int64_t step = 2 * minor;
    const int64_t limit = 2 * length;
    for (int64_t k = static_cast<int64_t>(first); k <= static_cast<int64_t>(last); ++k) {
      const int64_t u = major_axis.start + major_axis.sign * k;
      const int64_t v = minor_axis.start + minor_axis.sign * offset;
      if (x_major) {
        PaintBlock(u, v);
      } else {
        PaintBlock(v, u);
      }
      remainder += step;
      if (remainder >= limit) {
        remainder -= limit;
        ++offset;
      }
    }
  }
}

void Canvas::KeepSketch() {
  if (!sketch_) sketch_ = Sketch{bitmap_.width, bitmap_.height, {}};
}

void Canvas::BeginText(SketchText text) {
  in_text_ = true;
  if (sketch_) sketch_->items.push_back(std::move(text));
}

// A line that goes on from where the last stroke ended, with its pen and clip, lengthens it.
void Canvas::SketchLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const SketchRect clip{clip_left_, clip_top_, clip_right_, clip_bottom_};
  if (!sketch_->items.empty()) {
    auto* last = std::get_if<SketchStroke>(&sketch_->items.back());
    if (last && last->colour == pen_color_ && last->pen_width == pen_width_ &&
        last->clip == clip && last->points.back() == SketchPoint{x0, y0}) {
      last->points.push_back({x1, y1});
      return;
    }
  }
  ForgetRepeatedStroke();
  sketch_->items.push_back(SketchStroke{pen_color_, pen_width_, clip, {{x0, y0}, {x1, y1}}});
}

// A stroke drawn again paints each of its pixels again in the same colour, after everything
// drawn between: the earlier one can go, so that choosing methods back and forth does not grow
// the sketch. Each stroke is checked once it is complete, when the next begins.
void Canvas::ForgetRepeatedStroke() {
  std::vector<SketchItem>& items = sketch_->items;
  const auto* last = items.empty() ? nullptr : std::get_if<SketchStroke>(&items.back());
  if (!last) return;
  for (auto item = items.begin(); item + 1 != items.end(); ++item) {
    const auto* earlier = std::get_if<SketchStroke>(&*item);
    if (earlier && *earlier == *last) {
      items.erase(item);
      return;
    }
  }
}

}  // namespace odestep

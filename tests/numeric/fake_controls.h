#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "numeric/equation_catalogue.h"

namespace odestep::testing {

// Stands in for the window: a chosen row, the start point's texts and the caption it was given.
struct FakeControls : EquationControls {
  int32_t equation = -1;
  std::string start_x = "-3";
  std::string start_y = "4";
  std::string caption = "initial";

  int32_t EquationIndex() const override { return equation; }
  std::string StartXText() const override { return start_x; }
  std::string StartYText() const override { return start_y; }
  void SetCurveCaption(std::string text) override { caption = std::move(text); }

  static FakeControls With(int32_t row, std::string xa, std::string ya) {
    FakeControls controls;
    controls.equation = row;
    controls.start_x = std::move(xa);
    controls.start_y = std::move(ya);
    return controls;
  }
};

}  // namespace odestep::testing

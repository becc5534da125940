#include "numeric/equation_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "tests/numeric/fake_controls.h"

namespace odestep {
namespace {

using testing::FakeControls;

struct SlopeCase {
  int32_t row;
  double x, y;
  std::optional<double> slope;  // nullopt: the fault below
  FaultKind fault = FaultKind::RangeCheck;
};

const SlopeCase kSlopeCases[] = {
    {0, 3.0, 4.0, -0.75},
    {0, 0.0, 0.0, std::nullopt, FaultKind::InvalidOperation},
    {0, 1.0, 0.0, std::nullopt, FaultKind::DivisionByZero},
    {0, 1.0, -0.0, std::nullopt, FaultKind::DivisionByZero},
    {1, 0.0, 2.0, -4.0},
    {1, 0.0, 1.5e154, std::nullopt, FaultKind::Overflow},
    {2, 2.0, 3.0, -1.5},
    {2, 0.0, 1.0, std::nullopt, FaultKind::DivisionByZero},
    {2, -0.0, 0.0, std::nullopt, FaultKind::InvalidOperation},
    {2, 1e-300, 1e10, std::nullopt, FaultKind::Overflow},
    {3, 0.0, 1e300, 0.0},
    {3, -0.0, -7.0, 0.0},
    {3, 4.0, 3.0, 1.5},
    {3, 1e-300, 1e300, std::nullopt, FaultKind::Overflow},
};

TEST(DerivFuncTest, SlopesAndFaultsOfEachRow) {
  for (const auto& c : kSlopeCases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " at (" << c.x << ", " << c.y << ")");
    FakeControls controls;
    controls.equation = c.row;
    if (c.slope) {
      const double slope = DerivFunc(controls, c.x, c.y);
      EXPECT_EQ(slope, *c.slope);
      EXPECT_FALSE(std::signbit(slope) && *c.slope == 0) << "row 3 gives +0.0 at x = 0";
    } else {
      try {
        (void)DerivFunc(controls, c.x, c.y);
        ADD_FAILURE() << "no fault";
      } catch (const Fault& fault) {
        EXPECT_EQ(fault.kind(), c.fault);
      }
    }
  }
}

TEST(DerivFuncTest, ReadsTheSelectionAtEveryCall) {
  FakeControls controls;
  controls.equation = 1;
  EXPECT_EQ(DerivFunc(controls, 1.0, 2.0), -4.0);
  controls.equation = 3;
  EXPECT_EQ(DerivFunc(controls, 1.0, 2.0), 4.0);
}

struct CaptionCase {
  int32_t row;
  const char* xa;
  const char* ya;
  double curve_const;
  const char* caption;
};

const CaptionCase kCaptionCases[] = {
    {0, "-3", "4", 25.0, " ｘ^2＋ｙ^2＝25.00"},
    {1, "-3", "4", 3.25, " ｙ＝１/(ｘ＋3.25)"},
    {2, "-3", "4", -12.0, " ｙ＝-12.00/ｘ"},
    {3, "-3", "4", 0.4444444444444444, " ｙ＝0.44ｘ^2"},
    {1, "2", "1", -1.0, " ｙ＝１/(ｘ＋-1.00)"},
    {2, "0.5", "0.25", 0.125, " ｙ＝0.13/ｘ"},
    {2, "0.001", "-1", -0.001, " ｙ＝0.00/ｘ"},
    // No curve through the start point: empty caption, the earlier constant stays.
    {0, "5", "0", 7.5, ""},
    {1, "5", "-0", 7.5, ""},
    {2, "0", "5", 7.5, ""},
    {3, "-0", "5", 7.5, ""},
    // Nothing selected: caption and constant untouched.
    {-1, "-3", "4", 7.5, "initial"},
};

TEST(UpdateCurveLabelTest, ConstantAndCaptionPerRow) {
  for (const auto& c : kCaptionCases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " xa " << c.xa << " ya " << c.ya);
    FakeControls controls = FakeControls::With(c.row, c.xa, c.ya);
    double curve_const = 7.5;
    UpdateCurveLabel(controls, curve_const);
    EXPECT_EQ(curve_const, c.curve_const);
    EXPECT_EQ(controls.caption, c.caption);
  }
}

struct LabelFaultCase {
  int32_t row;
  const char* xa;
  const char* ya;
  FaultKind kind;
  const char* message;
};

const LabelFaultCase kLabelFaultCases[] = {
    {-1, "abc", "4", FaultKind::FloatConversion, "'abc' は浮動小数点数ではありません"},
    {0, " 1x ", "y", FaultKind::FloatConversion, "' 1x ' は浮動小数点数ではありません"},
    {0, "1", "", FaultKind::FloatConversion, "'' は浮動小数点数ではありません"},
    {-1, "1e999", "4", FaultKind::Overflow, "浮動小数点数のオーバーフロー"},
    {3, "1e-200", "1", FaultKind::Overflow, "浮動小数点数のオーバーフロー"},
    {0, "1e300", "1", FaultKind::Overflow, "浮動小数点数のオーバーフロー"},
    {1, "0", "1e-310", FaultKind::Overflow, "浮動小数点数のオーバーフロー"},
};

TEST(UpdateCurveLabelTest, FaultsLeaveConstantAndCaption) {
  for (const auto& c : kLabelFaultCases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " xa " << c.xa << " ya " << c.ya);
    FakeControls controls = FakeControls::With(c.row, c.xa, c.ya);
    double curve_const = 7.5;
    try {
      UpdateCurveLabel(controls, curve_const);
      ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), c.kind);
      EXPECT_EQ(fault.what(), std::string(c.message));
    }
    EXPECT_EQ(curve_const, 7.5);
    EXPECT_EQ(controls.caption, "initial");
  }
}

}  // namespace
}  // namespace odestep

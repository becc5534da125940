#pragma once

// A model of the dialogue that any sequence of user actions must keep: the three button states
// and their transitions, the known boxes, and which action may change which part of the state.
// Shared by the random test and the fuzz target.

#include <cstdint>
#include <string>
#include <string_view>

#include "session/interface_texts.h"
#include "session/worksheet.h"

namespace odestep::testing {

enum class Action : uint8_t {
  ChooseEquation,   // an item of the list, or none (-1)
  TypeEquation,     // the list's text typed over
  LeaveStartPoint,  // EditXA, EditYA or EditXB left
  LeaveStepCount,
  Go,
  Write,
  Graph,
  ChooseMethod,
};
inline constexpr int kActionCount = 8;

// What the boxes hold when an action happens; at first their start-up texts.
struct BoxTexts {
  std::string xa{kStartTexts.xa};
  std::string ya{kStartTexts.ya};
  std::string xb{kStartTexts.xb};
  std::string n{kStartTexts.n};
  std::string m{kStartTexts.m};
  std::string equation;  // for TypeEquation
};

class WorksheetModel {
 public:
  // A worksheet after FormCreate with `n_text` in EditN, on an image area of the given size.
  WorksheetModel(int32_t image_width, int32_t image_height, std::string_view n_text = "80");

  // Carries out one action as the window would (a disabled button is not pressed, choosing the
  // chosen method does nothing) and returns what broke the model, or an empty text.
  std::string Apply(Action action, int32_t argument, const BoxTexts& texts);

  const Worksheet& sheet() const { return sheet_; }

 private:
  Worksheet sheet_;
  int32_t method_ = 0;
};

// Whether a box carries one of the program's messages, in the form its kind shows it.
bool IsKnownBox(const Box& box);

}  // namespace odestep::testing

// Random sessions of the worksheet: random texts in the boxes, random actions, each checked
// against the model of the dialogue (tests/session/worksheet_model.h).

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/session/worksheet_model.h"

namespace {

// Short texts reach every reader branch; a small picture keeps each drawing cheap.
constexpr size_t kTextLimit = 24;
constexpr int32_t kImageWidth = 48;
constexpr int32_t kImageHeight = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using odestep::testing::Action;
  FuzzedDataProvider input(data, size);
  odestep::testing::WorksheetModel model(kImageWidth, kImageHeight,
                                         input.ConsumeRandomLengthString(kTextLimit));
  odestep::testing::BoxTexts texts;
  while (input.remaining_bytes() > 0) {
    const uint8_t choice = input.ConsumeIntegral<uint8_t>();
    // The low bits pick the action, the next ones which box is typed into first.
    switch ((choice >> 3) % 7) {
      case 0: texts.xa = input.ConsumeRandomLengthString(kTextLimit); break;
      case 1: texts.ya = input.ConsumeRandomLengthString(kTextLimit); break;
      case 2: texts.xb = input.ConsumeRandomLengthString(kTextLimit); break;
      case 3: texts.n = input.ConsumeRandomLengthString(kTextLimit); break;
      case 4: texts.m = input.ConsumeRandomLengthString(kTextLimit); break;
      case 5: texts.equation = input.ConsumeRandomLengthString(kTextLimit); break;
      default: break;
    }
    const auto action = static_cast<Action>((choice & 7) % odestep::testing::kActionCount);
    const auto argument = static_cast<int32_t>(input.ConsumeIntegralInRange<int>(-1, 3));
    const std::string broken =
        model.Apply(action, action == Action::ChooseMethod ? (argument + 1) % 4 : argument, texts);
    if (!broken.empty()) {
      std::fprintf(stderr, "model broken: %s\n", broken.c_str());
      std::abort();
    }
  }
  return 0;
}

#pragma once

// A session as the window runs it, reduced to plain values that two builds of the core can
// exchange: route_session.cpp is compiled once with the core as built and once into the core
// built with the other extended route (namespace odestep_other_route), so one program can
// compare the two routes. Each side defines the functions of its own route.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace route_check {

// The bits of a read value, or the message of its fault.
struct ReadOutcome {
  uint64_t significand = 0;
  uint16_t sign_exponent = 0;
  double rounded = 0;  // ToDouble of the value
  std::string fault;   // of the reader, or of ToDouble
  friend bool operator==(const ReadOutcome&, const ReadOutcome&) = default;
};

struct SessionInput {
  int32_t row;
  std::string xa, ya, xb;  // the texts of the edit boxes
  int32_t n;
  int32_t row_step;
};

// What the user sees: caption, end value or refusal, listing, error box; and the columns' bits.
struct SessionOutcome {
  std::string caption;
  bool refused = false;
  std::string end_value;
  std::vector<std::string> listing;
  std::string fault;  // the error box's message, where the session stopped
  // x, Euler, Heun, Runge-Kutta, closed form: rows 0 … n + 1
  std::array<std::vector<uint64_t>, 5> columns;
  friend bool operator==(const SessionOutcome&, const SessionOutcome&) = default;
};

ReadOutcome ReadOnHardware(std::string_view text);
ReadOutcome ReadOnSoftware(std::string_view text);
SessionOutcome RunOnHardware(const SessionInput& input);
SessionOutcome RunOnSoftware(const SessionInput& input);

}  // namespace route_check

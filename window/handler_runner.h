#pragma once

// How both windows run a handler, and when leaving a box runs its exit handler. A window states
// only what is its own: which box leaves to which handler, and how it shows what changed.

#include <QObject>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "session/session_core.h"

class QEvent;

namespace odestep {

class HandlerRunner : public QObject {
 public:
  // What a window does around every handler.
  struct Face {
    // Before the action: the picture takes the area's size at its first drawing, whenever that
    // comes.
    std::function<void()> report_image_size;
    // What the action wrote, in the order it did; its box comes after.
    std::function<void(const Outcome&)> show;
    std::function<void(BoxKind, std::string_view)> present_box;
  };

  explicit HandlerRunner(Face face);

  // Runs `action` and shows its outcome and box. Whatever escapes it is shown as the error box,
  // as no exception may cross the event loop.
  void Run(const std::function<Outcome()>& action);

  // The focus leaving `box` runs `exit_handler`, by the rule of LeavesBox.
  void OnLeaving(QObject* box, std::function<void()> exit_handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A focus-out is the user leaving a box unless a handler runs (its box took the focus, and the
  // exit handler again would chain error boxes) or the user switched windows or opened a popup.
  bool LeavesBox(const QEvent& event) const;

  Face face_;
  int running_ = 0;
  std::unordered_map<const QObject*, std::function<void()>> exit_handlers_;
};

}  // namespace odestep

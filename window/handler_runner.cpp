/*
 * Runs window handlers one way: action, display of its outcome, then its box, with exceptions
 * turned into an error box. The same object filters the events of registered boxes and starts
 * their exit handlers, and running_ links the two by silencing focus changes while a handler is at
 * work.
 */
#include "window/handler_runner.h"

#include <QEvent>
#include <QFocusEvent>
#include <exception>

namespace odestep {

HandlerRunner::HandlerRunner(Face face) : face_(std::move(face)) {}

void HandlerRunner::Run(const std::function<Outcome()>& action) {
  ++running_;
  face_.report_image_size();
  try {
    const Outcome outcome = action();
    face_.show(outcome);
    if (outcome.box) face_.present_box(outcome.box->kind, outcome.box->text);
  } catch (const std::exception& failure) {
    face_.present_box(BoxKind::Error, ErrorBoxText(failure.what()));
  }
  --running_;
}

void HandlerRunner::OnLeaving(QObject* box, std::function<void()> exit_handler) {
  exit_handlers_[box] = std::move(exit_handler);
  box->installEventFilter(this);
}

bool HandlerRunner::LeavesBox(const QEvent& event) const {
  if (event.type() != QEvent::FocusOut || running_ > 0) return false;
  const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool HandlerRunner::eventFilter(QObject* watched, QEvent* event) {
  if (LeavesBox(*event)) {
    if (const auto found = exit_handlers_.find(watched); found != exit_handlers_.end()) {
      found->second();
    }
  }
  // The base result lets the box still receive its own focus-out.
  return QObject::eventFilter(watched, event);
}

}  // namespace odestep

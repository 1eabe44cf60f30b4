#pragma once

#include <QString>
#include <functional>
#include <utility>

namespace veldra::app {

// Title of the program's message boxes.
inline constexpr char kMessageTitle[] = "VELDRA Viewer";

// The standard error message box: the error's text and an OK button.
void ShowErrorBox(const QString& text);
// A plain message box with an OK button.
void ShowMessageBox(const QString& text);

// Once the program has been asked to end (a termination signal), no message
// box is shown any more: the text goes to standard error only, and nothing
// waits for an OK that nobody will give.
void RefuseMessageBoxes();

// Runs a handler; an error it raises (std::exception) is shown in the error
// message box and the program goes on.
void RunGuarded(const std::function<void()>& handler);

// The same, with the error box shown once control is back in the event loop
// (used while the window is being shown).
void RunGuardedLater(const std::function<void()>& handler);

// Wraps a handler for a signal connection so that its errors are reported
// by RunGuarded.
template <typename Fn>
auto Guarded(Fn fn) {
  return [fn = std::move(fn)](auto&&... args) {
    RunGuarded([&] { fn(std::forward<decltype(args)>(args)...); });
  };
}

}  // namespace veldra::app

#pragma once
// The real message boxes and file dialogs (the Qt services, not the scripted doubles),
// parented to the active window as the programs' are, and a user at the keyboard: each box
// or dialog that comes up is handled by the next step of a script, which types keys into
// the widget that has the focus there, through the application like a keyboard's keys.
// Every window beyond the script is closed with Escape, so that a test never hangs.
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/services.h"

class QWidget;

namespace uitest {

class RealModals {
public:
    RealModals();
    ~RealModals();
    RealModals(const RealModals&) = delete;
    RealModals& operator=(const RealModals&) = delete;

    // What the user does in the next box or dialog, once it is up and has the focus.
    void Then(std::function<void(QWidget* modal)> step) { steps_.push_back(std::move(step)); }
    // The boxes and dialogs that came up, by their text (a message box) or title.
    const std::vector<std::string>& Shown() const { return shown_; }
    int Count() const { return int(shown_.size()); }

private:
    void Poll();
    TPlatformServices previous_;
    QTimer timer_;
    std::deque<std::function<void(QWidget*)>> steps_;
    std::vector<std::string> shown_;
};

// A key pressed and released in the widget that has the keyboard focus (`text` as the
// keyboard gives it: "\x1A" for Ctrl+Z, "\r" for Return).
void TypeKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});

}  // namespace uitest

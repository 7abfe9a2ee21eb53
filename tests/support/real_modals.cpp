// Real modal windows driven by a script of keys.
#include "tests/support/real_modals.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "platform/ui/application.h"
#include "tests/support/user_actions.h"

namespace uitest {

RealModals::RealModals() {
    const TPlatformServices qt = QtPlatformServices();
    previous_ = Application->InstallServices(TPlatformServices{qt.MessageBoxes, qt.FileDialogs, nullptr, nullptr, nullptr});
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

RealModals::~RealModals() {
    timer_.stop();
    Application->InstallServices(TPlatformServices{previous_.MessageBoxes, previous_.FileDialogs, nullptr, nullptr,
                                                   nullptr});
}

void RealModals::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // A box seen already is marked (another one may come up at the same address later).
    if (!modal || !modal->isVisible() || modal->property("scriptedModal").isValid()) return;
    // Up once it has the keyboard: the keys then go where a user's would.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != modal && !modal->isAncestorOf(focused))) return;
    modal->setProperty("scriptedModal", true);
    const auto* box = qobject_cast<QMessageBox*>(modal);
    shown_.push_back((box ? box->text() : modal->windowTitle()).toStdString());
    // The step runs apart from the poll: a box it brings up is polled in turn (a timer
    // does not fire again while its own handler still runs).
    std::function<void(QWidget*)> step = [](QWidget*) { TypeKey(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); };
    if (!steps_.empty()) {
        step = std::move(steps_.front());
        steps_.pop_front();
    }
    QTimer::singleShot(0, modal, [step = std::move(step), modal] { step(modal); });
}

void TypeKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    // When a box over another one closed, the window manager activates the one below; the
    // offscreen platform leaves no window active.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && QApplication::activeWindow() != modal) {
        modal->activateWindow();
        WaitUntil([modal] { return QApplication::activeWindow() == modal; }, std::chrono::milliseconds(2000));
    }
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return;
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QCoreApplication::sendEvent(focused, &press);
    focused = QApplication::focusWidget();  // the key may have moved the focus
    if (!focused) return;
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QCoreApplication::sendEvent(focused, &release);
}

}  // namespace uitest

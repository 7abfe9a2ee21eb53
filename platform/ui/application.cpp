// TApplication: forms, the message loop, the error boundary, activation and services.
#include "platform/ui/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/ui/key_dispatch.h"
#include "platform/ui/platform_look.h"

namespace {
// The single application object; the global Application pointer refers to it.
TApplication g_application;
}  // namespace

TApplication* const Application = &g_application;

// Makes the handlers run inside a nested message loop outermost ones again.
class TNestedLoop {
public:
    // The depth is saved and set to 0, so RunHandler inside the nested loop catches and reports
    // exceptions itself. The destructor restores the depth on every exit, including a throw.
    explicit TNestedLoop(TApplication& app) : app_(app), saved_(app.handlerDepth_) { app_.handlerDepth_ = 0; }
    ~TNestedLoop() { app_.handlerDepth_ = saved_; }
    TNestedLoop(const TNestedLoop&) = delete;
    TNestedLoop& operator=(const TNestedLoop&) = delete;

private:
    TApplication& app_;
    int saved_;
};

TApplication::TApplication() = default;

TApplication::~TApplication() {
    try {
        // A destructor must not throw, so errors from OnDestroy handlers or form destructors are
        // dropped here.
        DestroyForms();
    } catch (...) {
    }
}

void TApplication::Initialize() {
    if (qapp_) return;
    Initialize(0, nullptr);
}

void TApplication::Initialize(int argc, char** argv) {
    if (qapp_) return;
    // A QApplication made by other code is reused rather than created a second time.
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qapp_ = existing;
    } else {
        // Qt keeps references to argc and argv for the life of the QApplication, so both are held
        // in members. With no arguments the vector becomes {programName_, nullptr} and argc_ is 1;
        // the trailing null is not counted.
        argv_.clear();
        if (argc > 0 && argv) {
            for (int i = 0; i < argc; ++i) argv_.push_back(argv[i]);
        } else {
            argv_.push_back(programName_.data());
        }
        argv_.push_back(nullptr);
        argc_ = int(argv_.size()) - 1;
        qapp_ = new QApplication(argc_, argv_.data());  // kept until the process ends
    }
    // Closing windows never ends the event loop by itself. The loop ends through Terminate, which
    // FormClosed calls for the main form.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFrenchTranslations(*qapp_);
    InstallKeyboardMenuBar(*qapp_);
    // On the offscreen platform, ActivateForm does not ask the window system to activate windows.
    followSystemActivation_ = QGuiApplication::platformName() != QStringLiteral("offscreen");
    InstallEventFilter();
    // Only the services that were not installed before Initialize are filled from the Qt ones.
    const TPlatformServices qt = QtPlatformServices();
    TPlatformServices fill;
    if (!services_.MessageBoxes) fill.MessageBoxes = qt.MessageBoxes;
    if (!services_.FileDialogs) fill.FileDialogs = qt.FileDialogs;
    if (!services_.Cursor) fill.Cursor = qt.Cursor;
    if (!services_.Screen) fill.Screen = qt.Screen;
    if (!services_.Clipboard) fill.Clipboard = qt.Clipboard;
    InstallServices(fill);
    // The forms are brought up to date each time the event loop is about to wait for events.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(qapp_->thread()))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qapp_, [this] { UpdateScreen(); });
}

void TApplication::InstallEventFilter() {
    keyFilter_ = std::make_unique<TKeyEventFilter>(*this);
    qapp_->installEventFilter(keyFilter_.get());
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
    // The form is stored before FinishCreate, so Owns already finds it while it finishes.
    TForm* raw = form.get();
    forms_.push_back(std::move(form));
    raw->FinishCreate();
}

void TApplication::Run() {
    Initialize();
    running_ = true;
    // On entry Run shows the main form if it is still hidden.
    if (!terminated_ && MainForm() && !MainForm()->Visible()) MainForm()->Show();
    // exec may return without Terminate having been called. The loop then starts it again for as
    // long as a main form exists.
    while (!terminated_ && MainForm()) {
        TNestedLoop loop(*this);
        UpdateScreen();
        QApplication::exec();
    }
    running_ = false;
    // DestroyForms also clears terminated_, so Run can be entered again afterwards.
    DestroyForms();
}

void TApplication::ProcessMessages() {
    // This does nothing before Initialize, because there is no event loop to drain.
    if (!qapp_) return;
    TNestedLoop loop(*this);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    UpdateScreen();
}

void TApplication::Terminate() {
    // The flag is set even without a QApplication, so a later Run never enters its loop.
    terminated_ = true;
    if (qapp_) QCoreApplication::exit(0);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    TMessageBoxRequest request;
    request.Text = text;
    request.Caption = caption;
    // The low nibble selects the buttons and the next one the icon. MB_YESNO | MB_ICONQUESTION,
    // for example, gives Yes/No with a confirmation icon. Unknown values fall back to OK only and
    // to mtCustom.
    switch (flags & 0x0F) {
        case MB_OKCANCEL: request.Buttons = mbOKCancel; break;
        case MB_ABORTRETRYIGNORE: request.Buttons = TMsgDlgButtons{mbAbort, mbRetry, mbIgnore}; break;
        case MB_YESNOCANCEL: request.Buttons = mbYesNoCancel; break;
        case MB_YESNO: request.Buttons = mbYesNo; break;
        case MB_RETRYCANCEL: request.Buttons = TMsgDlgButtons{mbRetry, mbCancel}; break;
        default: request.Buttons = TMsgDlgButtons{mbOK}; break;
    }
    switch (flags & 0xF0) {
        case MB_ICONERROR: request.Type = mtError; break;
        case MB_ICONQUESTION: request.Type = mtConfirmation; break;
        case MB_ICONWARNING: request.Type = mtWarning; break;
        case MB_ICONINFORMATION: request.Type = mtInformation; break;
        default: request.Type = mtCustom; break;
    }
    // Initialize installs the Qt message-box service if none was installed.
    Initialize();
    // The modal results have the values of the platform's button ids.
    return RunModal([&] { return services_.MessageBoxes->Show(request); });
}

// --- The error boundary ---

bool TApplication::RunHandler(const std::function<void()>& body) {
    // Counts the handler as running for exactly the lifetime of the body call, even when the body
    // throws.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    if (handlerDepth_ > 0) {
        Depth depth(handlerDepth_);
        body();  // an exception goes on to the code that caused this event
        return true;
    }
    try {
        {
            // This scope closes before UpdateScreen, so a throw from UpdateScreen is caught and
            // reported like one from the body.
            Depth depth(handlerDepth_);
            body();
        }
        UpdateScreen();
        return true;
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(std::runtime_error("Exception inconnue"));
    }
    // The screen is updated after an error too, then false tells the caller that the handler
    // failed.
    UpdateScreen();
    return false;
}

bool TApplication::Dispatch(const std::function<void()>& body) {
    // Whatever depth is current, the body is treated as outermost, so its exceptions are reported
    // here and never propagate to the caller.
    TNestedLoop outermost(*this);
    return RunHandler(body);
}

void TApplication::HandleException(const std::exception& e) {
    if (OnException) {
        try {
            // The handler is copied before the call, so it may reassign OnException without
            // destroying the function that is running. Exceptions it throws are dropped.
            auto handler = OnException;
            handler(this, e);
        } catch (...) {
        }
        return;
    }
    ShowException(e);
}

void TApplication::ShowException(const std::exception& e) {
    // An error raised while an error is being shown is not shown again, which prevents endless
    // nesting.
    if (reportingError_) return;  // an error of the error report itself
    reportingError_ = true;
    try {
        TMessageBoxRequest request;
        request.Text = e.what();
        // The caption falls back from title_ to the main form's caption, and to empty text when
        // neither exists.
        request.Caption = !title_.empty() ? title_ : MainForm() ? MainForm()->Caption() : std::string();
        request.Type = mtError;
        request.Buttons = TMsgDlgButtons{mbOK};
        if (services_.MessageBoxes) {
            // Handlers that run while the box is open are treated as outermost.
            TNestedLoop loop(*this);
            services_.MessageBoxes->Show(request);
        } else {
            std::fprintf(stderr, "%s\n", e.what());
        }
    } catch (...) {
    }
    reportingError_ = false;
}

// --- Services ---

TPlatformServices TApplication::InstallServices(const TPlatformServices& services) {
    // The complete old set is returned so the caller can restore it. Null members of the argument
    // leave the current service in place.
    const TPlatformServices previous = services_;
    if (services.MessageBoxes) services_.MessageBoxes = services.MessageBoxes;
    if (services.FileDialogs) services_.FileDialogs = services.FileDialogs;
    if (services.Cursor) services_.Cursor = services.Cursor;
    if (services.Screen) services_.Screen = services.Screen;
    if (services.Clipboard) {
        services_.Clipboard = services.Clipboard;
        // The clipboard service is also handed on through SetClipboardService.
        SetClipboardService(services.Clipboard);
    }
    return previous;
}

// --- Screen updates ---

void TApplication::UpdateScreen() {
    // Each form and every component of it that is a TControl applies pending state, such as a
    // changed Font, to its widget.
    for (const auto& form : forms_) {
        form->UpdateWidget();
        for (const auto& component : form->Components())
            if (auto* control = dynamic_cast<TControl*>(component.get())) control->UpdateWidget();
    }
}

// --- Forms and activation ---

bool TApplication::Owns(const TForm* form) const {
    return std::any_of(forms_.begin(), forms_.end(), [&](const auto& f) { return f.get() == form; });
}

void TApplication::DestroyForms() {
    // Forms are destroyed from the last added to the first.
    while (!forms_.empty()) {
        TForm* form = forms_.back().get();
        Fire(form->OnDestroy, static_cast<TObject*>(form));
        if (activeForm_ == form) activeForm_ = nullptr;
        activationHistory_.erase(std::remove(activationHistory_.begin(), activationHistory_.end(), form),
                                 activationHistory_.end());
        // The form is moved out of the vector before it is destroyed, so Owns no longer finds it
        // while its destructor runs.
        auto owned = std::move(forms_.back());
        forms_.pop_back();
        owned.reset();
    }
    activeForm_ = nullptr;
    activationHistory_.clear();
    terminated_ = false;
}

void TApplication::ActivateForm(TForm* form) {
    // Activating the active form again fires nothing. A null form only deactivates the current
    // one.
    if (form == activeForm_) return;
    // Hidden forms and forms not owned by the application are ignored.
    if (form && (!form->Visible() || !Owns(form))) return;
    TForm* previous = activeForm_;
    activeForm_ = form;
    if (form) {
        // The form moves to the end of the history, which FormHidden searches from the back.
        activationHistory_.erase(std::remove(activationHistory_.begin(), activationHistory_.end(), form),
                                 activationHistory_.end());
        activationHistory_.push_back(form);
        // The window system is asked only when the window is not active already: asking
        // again in answer to its own activation would queue a request behind any other
        // one in flight (a closing message box hands the activation back too), and the
        // two windows would take the activation from each other for ever.
        if (followSystemActivation_ && !form->Widget()->isActiveWindow()) form->Widget()->activateWindow();
        if (TWinControl* control = form->ActiveControl(); control && control->Widget())
            control->Widget()->setFocus(Qt::ActiveWindowFocusReason);
    }
    if (previous) Fire(previous->OnDeactivate, static_cast<TObject*>(previous));
    // OnDeactivate may have activated another form. OnActivate then fires only if this form is
    // still the active one.
    if (form && activeForm_ == form) Fire(form->OnActivate, static_cast<TObject*>(form));
}

void TApplication::FormShown(TForm* form) { ActivateForm(form); }

void TApplication::FormHidden(TForm* form) {
    if (form != activeForm_) return;
    TForm* next = nullptr;
    // Handing on activation is skipped while the program is ending.
    if (terminated_) {  // the program is ending: no other form takes over
        activeForm_ = nullptr;
        Fire(form->OnDeactivate, static_cast<TObject*>(form));
        return;
    }
    // The most recently active visible other form takes over, and after it the main form.
    for (auto it = activationHistory_.rbegin(); it != activationHistory_.rend(); ++it)
        if (*it != form && (*it)->Visible()) {
            next = *it;
            break;
        }
    if (!next && MainForm() && MainForm() != form && MainForm()->Visible()) next = MainForm();
    if (next) {
        ActivateForm(next);
    } else {
        activeForm_ = nullptr;
        Fire(form->OnDeactivate, static_cast<TObject*>(form));
    }
}

void TApplication::FormClosed(TForm* form) {
    if (form == MainForm()) Terminate();
}

TApplication::ModalState TApplication::BeginModal() {
    // The active form and the handler depth are saved for EndModal or AbortModal.
    ModalState state{activeForm_, handlerDepth_};
    if (state.form) {
        activeForm_ = nullptr;
        Fire(state.form->OnDeactivate, static_cast<TObject*>(state.form));
    }
    handlerDepth_ = 0;  // the modal loop runs handlers of its own
    return state;
}

void TApplication::EndModal(const ModalState& state) {
    // The saved form is reactivated only if nothing else became active meanwhile and it is still
    // owned and visible.
    handlerDepth_ = state.depth;
    if (state.form && !activeForm_ && Owns(state.form) && state.form->Visible()) ActivateForm(state.form);
}

void TApplication::AbortModal(const ModalState& state) noexcept {
    handlerDepth_ = state.depth;
    // Unlike EndModal, this only restores the pointer. It fires no events and asks nothing of the
    // window system, so it cannot throw.
    if (state.form && !activeForm_ && Owns(state.form) && state.form->Visible()) activeForm_ = state.form;
}

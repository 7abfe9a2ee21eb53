// Text controls: label, edit, memo, combo box.
#include "platform/ui/edits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "platform/ui/application.h"
#include "platform/ui/event_hook.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/up_down.h"

namespace {

// Sets the palette's Base role, which is the background of the typing area. It is shared by the
// ApplyColor of TEdit, TMemo and TComboBox.
void SetBaseColor(QWidget* widget, TColor color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColorOf(color));
    widget->setPalette(palette);
}

// Fires the event when the left button is pressed and released inside the widget.
void HookClicks(QWidget* widget, TControl* sender, TNotifyEvent* event) {
    // Each hook keeps its own `pressed` flag in the mutable lambda. A click needs a left press,
    // then a left release inside the widget's rect while the widget is enabled. If the user
    // presses, drags outside and releases there, nothing fires.
    new TEventHook(widget, [widget, sender, event, pressed = false](QObject*, QEvent* e) mutable {
        if (e->type() == QEvent::MouseButtonPress) {
            pressed = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(e);
            const bool click = pressed && mouse->button() == Qt::LeftButton &&
                               widget->rect().contains(mouse->position().toPoint()) && widget->isEnabled();
            pressed = false;  // before the handler: nothing of the hook is touched after it
            // The sender and the event pointer live in the hook's lambda. The handler runs through
            // Application's Dispatch and Fire rather than directly from the Qt event.
            if (click) Application->Dispatch([&] { Application->Fire(*event, static_cast<TObject*>(sender)); });
        }
        // Returning false lets the widget still handle the mouse event itself.
        return false;
    });
}

}  // namespace

// --- TLabel ---

TLabel::TLabel(TWinControl* parent) : TControl(parent, parent->OwnerForm()) {
    // The widget is a child of the parent's client widget. Plain text keeps a caption from being
    // read as rich text.
    auto* label = new QLabel(parent->ClientWidget());
    label->setTextFormat(Qt::PlainText);
    AttachWidget(label, 65, 13);
    // The label starts with its parent's colour, so its filled background matches the area behind
    // it.
    SetColor(parent->Color());
    HookClicks(label, this, &OnClick);
}

void TLabel::SetTransparent(bool on) {
    transparent_ = on;
    // ApplyColor also switches auto-fill, so toggling transparency takes effect at once.
    ApplyColor();
}

void TLabel::SetAutoSize(bool on) {
    autoSize_ = on;
    FitText();
}

void TLabel::SetWordWrap(bool on) {
    wordWrap_ = on;
    // Wrapping changes the height the text needs, so the label is fitted again.
    static_cast<QLabel*>(Widget())->setWordWrap(on);
    FitText();
}

void TLabel::ApplyText() {
    static_cast<QLabel*>(Widget())->setText(ToQString(Text()));
    // Every text change refits the label when AutoSize is on.
    FitText();
}

void TLabel::ApplyColor() {
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::Window, QColorOf(Color()));
    Widget()->setPalette(palette);
    Widget()->setAutoFillBackground(!transparent_);
}

void TLabel::ApplyFont() {
    TControl::ApplyFont();
    // A new font changes the text's size hint, so the label is refitted after the base class
    // applies the font.
    FitText();
}

void TLabel::FitText() {
    // An aligned label gets its size from its parent's alignment, so AutoSize does nothing there.
    if (!autoSize_ || Align() != alNone) return;
    if (wordWrap_) {
        // The width stays and only the height follows the lines. For example, at width 65 a text
        // that wraps into three lines gets the height of three lines.
        SetBounds(Left(), Top(), Width(), Widget()->heightForWidth(Width()));
        return;
    }
    const QSize hint = Widget()->sizeHint();
    SetBounds(Left(), Top(), hint.width(), hint.height());
}

// --- TEdit ---

TEdit::TEdit(TWinControl* parent) : TWinControl(parent, parent->OwnerForm()) {
    auto* edit = new QLineEdit(parent->ClientWidget());
    AttachWidget(edit, 121, 21);
    SetColor(clWindow);
    // textEdited comes only from user typing, not from setText. Program writes therefore never
    // reach UserEdited.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { Application->Dispatch([this] { UserEdited(); }); });
    HookClicks(edit, this, &OnClick);
}

TEdit::~TEdit() {
    // The associated up-down is cleared from this edit before the edit goes.
    if (upDown_) upDown_->SetAssociate(nullptr);
}

std::string TEdit::Text() const { return TControl::Text(); }

void TEdit::SetText(std::string text) {
    // Setting the same text does nothing: no widget update and no OnChange.
    if (text == Text()) return;
    StoreText(std::move(text));
    ApplyText();
    Application->Fire(OnChange, static_cast<TObject*>(this));
}

void TEdit::ApplyText() {
    auto* edit = static_cast<QLineEdit*>(Widget());
    const QSignalBlocker block(edit);
    edit->setText(ToQString(Text()));
    edit->setCursorPosition(0);  // a text the program writes shows from its start
}

void TEdit::UserEdited() {
    std::string text = FromQString(static_cast<QLineEdit*>(Widget())->text());
    // The text typed into the widget is compared with the stored text; if it is unchanged, no
    // OnChange fires.
    if (text == Text()) return;
    StoreText(std::move(text));
    Application->Fire(OnChange, static_cast<TObject*>(this));
}

void TEdit::SetPasswordChar(char c) {
    passwordChar_ = c;
    // Any non-zero character selects password mode. The widget then masks with its own character,
    // because `c` is not passed to it.
    static_cast<QLineEdit*>(Widget())->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SetReadOnly(bool on) {
    readOnly_ = on;
    static_cast<QLineEdit*>(Widget())->setReadOnly(on);
}

void TEdit::SelectAll() { static_cast<QLineEdit*>(Widget())->selectAll(); }

void TEdit::ApplyColor() { SetBaseColor(Widget(), Color()); }

// --- TMemo ---

TMemo::TMemo(TWinControl* parent) : TWinControl(parent, parent->OwnerForm()) {
    auto* memo = new QPlainTextEdit(parent->ClientWidget());
    AttachWidget(memo, 185, 89);
    SetColor(clWindow);
    // Every change to Lines rewrites the whole widget text.
    lines_.SetChangeHook([this] { ShowLines(); });
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo,
                     [this] { Application->Dispatch([this] { UserEdited(); }); });
}

void TMemo::ShowLines() {
    auto* memo = static_cast<QPlainTextEdit*>(Widget());
    std::string joined;
    for (int i = 0; i < lines_.Count(); ++i) {
        // Lines are joined with a newline between them and none after the last. For example,
        // {"a","b"} becomes "a\nb".
        if (i) joined += '\n';
        joined += lines_[i];
    }
    // The blocker stops textChanged, so a change made through Lines fires no OnChange.
    const QSignalBlocker block(memo);
    memo->setPlainText(ToQString(joined));
}

void TMemo::UserEdited() {
    const std::string text = FromQString(static_cast<QPlainTextEdit*>(Widget())->toPlainText());
    std::vector<std::string> lines;
    // An empty box gives zero lines, not one empty line.
    if (!text.empty()) {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find('\n', start);
            // A trailing newline yields an empty last line. For "a\n": end=1 gives "a"; then
            // start=2 finds npos and gives "".
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    lines_.ReplaceSilently(std::move(lines));
    Application->Fire(OnChange, static_cast<TObject*>(this));
}

void TMemo::SetReadOnly(bool on) {
    readOnly_ = on;
    static_cast<QPlainTextEdit*>(Widget())->setReadOnly(on);
}

void TMemo::SetWordWrap(bool on) {
    wordWrap_ = on;
    static_cast<QPlainTextEdit*>(Widget())->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    // Every style other than bsNone gets a styled frame.
    static_cast<QPlainTextEdit*>(Widget())->setFrameShape(style == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TMemo::ApplyColor() { SetBaseColor(Widget(), Color()); }

// --- TComboBox ---

TComboBox::TComboBox(TWinControl* parent) : TWinControl(parent, parent->OwnerForm()) {
    auto* combo = new QComboBox(parent->ClientWidget());
    combo->setEditable(true);
    // With NoInsert, pressing Enter never adds the typed text to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    AttachWidget(combo, 145, 21);
    SetColor(clWindow);
    items_.SetChangeHook([this] { ShowItems(); });
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                     [this] { Application->Dispatch([this] { UserEdited(); }); });
    // activated fires only for a choice the user makes, with the chosen index.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [this](int index) { Application->Dispatch([this, index] { UserChose(index); }); });
}

std::string TComboBox::Text() const { return TControl::Text(); }

void TComboBox::SetText(std::string text) {
    // The index is set before the text is stored, so ApplyText selects the matching item or none.
    itemIndex_ = items_.IndexOf(text);
    StoreText(std::move(text));
    ApplyText();
    ShowTextStart();
}

void TComboBox::SetItemIndex(int index) {
    // An index out of range behaves like -1. With 3 items, index 3 clears the selection and
    // empties the text.
    if (index < 0 || index >= items_.Count()) {
        itemIndex_ = -1;
        StoreText({});
    } else {
        itemIndex_ = index;
        StoreText(items_[index]);
    }
    ApplyText();
    ShowTextStart();
}

void TComboBox::ApplyText() {
    auto* combo = static_cast<QComboBox*>(Widget());
    const QSignalBlocker block(combo);
    const QSignalBlocker blockEdit(combo->lineEdit());
    // setCurrentIndex may overwrite the edit text with the item's. setEditText comes after it so
    // the stored text wins.
    combo->setCurrentIndex(itemIndex_);
    combo->setEditText(ToQString(Text()));
}

void TComboBox::ShowTextStart() {
    if (QLineEdit* line = static_cast<QComboBox*>(Widget())->lineEdit()) line->setCursorPosition(0);
}

void TComboBox::ShowItems() {
    auto* combo = static_cast<QComboBox*>(Widget());
    {
        const QSignalBlocker block(combo);
        combo->clear();
        for (const std::string& item : items_) combo->addItem(ToQString(item));
    }
    // The index survives only if it is still in range and its item still equals the text. The
    // range test runs first, so items_ is never read out of range. For example, index 2 after the
    // list shrinks to 2 items becomes -1.
    if (itemIndex_ >= items_.Count() || (itemIndex_ >= 0 && items_[itemIndex_] != Text())) itemIndex_ = -1;
    // Clearing reset the widget's selection and text, so both are shown again.
    ApplyText();
}

void TComboBox::UserEdited() {
    StoreText(FromQString(static_cast<QComboBox*>(Widget())->lineEdit()->text()));
    // Typing always resets the index to -1, even when the typed text equals an item.
    itemIndex_ = -1;
    Application->Fire(OnChange, static_cast<TObject*>(this));
}

void TComboBox::UserChose(int index) {
    // A choice whose index is outside Items is ignored and fires nothing.
    if (index < 0 || index >= items_.Count()) return;
    itemIndex_ = index;
    StoreText(items_[index]);
    ApplyText();
    Application->Fire(OnChange, static_cast<TObject*>(this));
}

void TComboBox::ApplyColor() { SetBaseColor(Widget(), Color()); }

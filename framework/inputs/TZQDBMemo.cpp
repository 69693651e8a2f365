/*
 * Connects a multi-line text editor to one dataset field through a FieldLink. Changes to the text
 * are reported to the link, and changing keys and pastes first ask it whether the row may be
 * modified. Text coming from the link is loaded with loading_ set.
 */
#include "framework/inputs/TZQDBMemo.h"

#include "framework/inputs/TZQCustomEdit.h"

#include <QKeyEvent>

TZQDBMemo::TZQDBMemo(QWidget* parent) : TZQInput<QPlainTextEdit>(parent), link_(*this)
{
    setProperty("ZQKind", QStringLiteral("memo"));
    SetImeMode(ImePolicy::AlwaysChosen);
    setTabChangesFocus(true);
    SetLinkReadOnly(true); // until bound to an open field
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) link_.TextEdited();
    });
}

void TZQDBMemo::SetLinkText(const QString& text)
{
    // setPlainText emits textChanged just as typing does; without the flag, loading a row would be
    // reported as an edit of it.
    loading_ = true;
    setPlainText(text);
    loading_ = false;
}

void TZQDBMemo::keyPressEvent(QKeyEvent* event)
{
    const QChar c = TypedChar(event);
    if (c.unicode() == KeyEscape) {
        if (link_.HandleEscape()) {
            event->accept();
            return;
        }
        TZQInput<QPlainTextEdit>::keyPressEvent(event);
        return;
    }
    const char16_t u = c.unicode();
    const bool changes = (!c.isNull() && (u >= 32 || u == KeyBackspace || u == KeyEnter || u == 22 || u == 24))
        || event->matches(QKeySequence::Delete) || event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Cut);
    // When BeforeModify refuses, the key is swallowed before the editor sees it, so the text stays
    // as it was.
    if (changes && !isReadOnly() && !link_.BeforeModify()) {
        event->accept();
        return;
    }
    TZQInput<QPlainTextEdit>::keyPressEvent(event);
}

void TZQDBMemo::insertFromMimeData(const QMimeData* source)
{
    // A paste from the context menu edits the row as a typed paste does.
    if (!link_.BeforeModify()) return;
    TZQInput<QPlainTextEdit>::insertFromMimeData(source);
}

#pragma once

#include <QString>

class QWidget;

// Captions of the system's message boxes.
inline const QString HintCaption = QStringLiteral("提示信息");
inline const QString ErrorCaption = QStringLiteral("错误信息");

// The system's message boxes, all topmost. The first three are owned by the active window
// (which gets the focus first), or by the application when there is none; the "For" forms
// by the given window (null: the application, no focus change).

// Yes/No question; the text is shown with " ?" appended. True on Yes.
bool AskYesNo(const QString& text);
void ShowHintBox(const QString& text);
void ShowErrorBox(const QString& text);
void ShowHintBoxFor(QWidget* owner, const QString& text);
// A hint box with the information icon: what was done or found, nothing refused (a file
// written, a restore done, the rows found).
void ShowInfoBox(const QString& text);
void ShowInfoBoxFor(QWidget* owner, const QString& text);
void ShowErrorBoxFor(QWidget* owner, const QString& text);

/*
 * Wraps one reusable folder window as a component. Callers set the public fields, call Execute,
 * and on true read Directory, which takes the window's edit field and adds a trailing separator.
 */
#include "framework/dialogs/TOpenDirDialog.h"

#include "core/MessageHooks.h"

#include <QDir>
#include <QLineEdit>

TOpenDirDialog::TOpenDirDialog() : form_(std::make_unique<TDirOpenForm>()) {}

TOpenDirDialog::~TOpenDirDialog() = default;

bool TOpenDirDialog::Execute()
{
    form_->setWindowTitle(DialogType == TDialogType::Save ? QStringLiteral("选择要存放的目录")
                                                           : QStringLiteral("选择要保存的目录"));
    QFont font = form_->font();
    // The language changes only the font; the texts stay the same.
    if (Language == TLanguage::BIG5) {
        font.setFamily(QStringLiteral("新細明體"));
        font.setPointSize(11);
    } else {
        font.setFamily(QStringLiteral("宋体"));
        font.setPointSize(9);
    }
    form_->setFont(font);
    if (!InitialFolder.isEmpty()) form_->SetDirectory(InitialFolder);
    return ExecModal(*form_) == QDialog::Accepted;
}

// Empty input stays empty, since a lone separator would mean the root. A root already ending in a
// separator is not doubled.
QString TOpenDirDialog::WithSeparator(const QString& folder)
{
    const QString f = QDir::toNativeSeparators(folder.trimmed());
    if (f.isEmpty() || f.endsWith(QDir::separator())) return f;
    return f + QDir::separator();
}

// Reads the live field whatever Execute returned, so the caller must check that result first.
QString TOpenDirDialog::Directory() const { return WithSeparator(form_->Edit1->text()); }

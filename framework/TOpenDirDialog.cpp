/*
 * Shows Qt's folder dialog modally and keeps the accepted folder. Execute takes title, font and
 * start folder from the current settings at each run and clears the earlier choice first, so
 * Directory returns an empty text after a cancelled run.
 */
#include "framework/TOpenDirDialog.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"

#include <QDir>

TOpenDirDialog::TOpenDirDialog() : form_(std::make_unique<QFileDialog>())
{
    form_->setObjectName("TDirOpenForm");
    form_->setFileMode(QFileDialog::Directory);
    // Qt's own dialog is an ordinary widget, so the font and window flag set on it take effect;
    // the platform's native dialog would not follow them.
    form_->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    form_->setWindowFlag(Qt::WindowStaysOnTopHint);
}

TOpenDirDialog::~TOpenDirDialog() = default;

bool TOpenDirDialog::Execute()
{
    form_->setWindowTitle(DialogType == TDialogType::Save ? QStringLiteral("选择要存放的目录")
                                                           : QStringLiteral("选择要保存的目录"));
    QFont font = form_->font();
    if (Language == TLanguage::BIG5) {
        font.setFamily(QStringLiteral("新細明體"));
        font.setPointSize(11);
    } else {
        font.setFamily(QStringLiteral("宋体"));
        font.setPointSize(9);
    }
    form_->setFont(font);
    if (!InitialFolder.isEmpty()) form_->setDirectory(InitialFolder);
    chosen_.clear();
    for (;;) {
        if (ExecModal(*form_) != QDialog::Accepted) return false;
        const QStringList files = form_->selectedFiles();
        const QString folder = files.isEmpty() ? QString() : files.first().trimmed();
        if (!folder.isEmpty()) {
            chosen_ = folder;
            return true;
        }
        ShowHintBox(QStringLiteral("必须选择一个目录"));
        return false;
    }
}

QString TOpenDirDialog::WithSeparator(const QString& folder)
{
    const QString f = QDir::toNativeSeparators(folder.trimmed());
    // An empty path stays empty, so that no choice does not turn into the root folder. "/data"
    // becomes "/data/", while "/data/" stays as it is.
    if (f.isEmpty() || f.endsWith(QDir::separator())) return f;
    return f + QDir::separator();
}

QString TOpenDirDialog::Directory() const { return WithSeparator(chosen_); }

/*
 * Shows a local help file in a dialog built around a text browser. ShowHelpWindow checks that the
 * file exists, looks for an open window among the owner's direct children, has makeHelpWindow
 * build one if there is none, then loads the file and brings the window forward. The object names
 * set while building are what the later searches go by.
 */
#include "shell/HelpWindow.h"

#include "core/MessageBoxes.h"

#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kWindowName = QStringLiteral("HelpWindow");

QDialog* makeHelpWindow(QWidget* owner)
{
    auto* window = new QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                                          Qt::WindowCloseButtonHint);
    window->setObjectName(kWindowName);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(760, 620);
    auto* layout = new QVBoxLayout(window);
    auto* text = new QTextBrowser(window);
    text->setObjectName(QStringLiteral("HelpText"));
    text->setOpenExternalLinks(true);
    layout->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("关闭"), window);
    close->setObjectName(QStringLiteral("Button_Close"));
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    return window;
}

} // namespace

void ShowHelpWindow(QWidget* owner, const QString& path, bool sayMissing)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        if (sayMissing) ShowErrorBoxFor(owner, QStringLiteral("帮助文件不存在"));
        return;
    }
    // Without an owner there is nothing to search, so such a call always builds a new window.
    QDialog* window = owner ? owner->findChild<QDialog*>(kWindowName, Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) window = makeHelpWindow(owner);
    auto* text = window->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
    text->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // Read after setSource, because the title comes from the loaded document.
    const QString title = text->documentTitle();
    window->setWindowTitle(title.isEmpty() ? QStringLiteral("物业管理系统 帮助") : title);
    window->show();
    window->raise();
    window->activateWindow();
}

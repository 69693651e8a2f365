/*
 * Shows collected message lines in a read-only memo and saves them as a text file. The constructor
 * builds the controls, so AddLine and Lines can be used before the window is shown. Memo1 is the
 * only store of the text: Lines reads it back, and saving writes what Lines returns. Failures
 * while writing leave Button_SaveClick as an exception.
 */
#include "shell/TErrorMsgForm.h"

#include "core/MessageHooks.h"
#include "platform/os/Cp936.h"
#include "platform/os/FileOps.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <stdexcept>

TErrorMsgForm::TErrorMsgForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("ErrorMsgForm"));
    setWindowTitle(QStringLiteral("信息显示窗口"));
    resize(520, 360);
    CreateControls();
}

void TErrorMsgForm::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    Button_Save = new QPushButton(QStringLiteral("保存"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    // Without this a button in a dialog can take Enter as its own click.
    Button_Save->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    row->addWidget(Button_Save);
    row->addWidget(Button_Close);
    layout->addLayout(row);

    SaveDialog = new QFileDialog(this, QString(), QString(), QStringLiteral("txt (*.txt)"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);

    BindClick(Button_Save, [this](QObject* s) { Button_SaveClick(s); });
    BindClick(Button_Close, [this](QObject* s) { Button_CloseClick(s); });
}

void TErrorMsgForm::AddLine(const QString& line) { Memo1->appendPlainText(line); }

QStringList TErrorMsgForm::Lines() const
{
    const QString text = Memo1->toPlainText();
    // Splitting an empty text would give one empty line, so the empty memo is answered first.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TErrorMsgForm::Button_SaveClick(QObject*)
{
    SaveDialog->selectFile(FileName);
    if (ExecModal(*SaveDialog) != QDialog::Accepted) return;
    const QString path = SaveDialog->selectedFiles().value(0);
    // value(0) gives an empty path when nothing is selected, and then nothing is written.
    if (path.isEmpty()) return;
    QByteArray bytes;
    // The last line ends in CR LF too: the lines a and b become six bytes.
    for (const QString& line : Lines()) bytes += zq::ToCp936(line) + "\r\n";
    // Written aside and renamed, so that a failed write leaves an older file as it was.
    QSaveFile file(path);
    // The order matters: commit() runs only after a complete write, and until it succeeds the
    // target is not replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(zq::FileNotWrittenText(path).toStdString());
}

void TErrorMsgForm::Button_CloseClick(QObject*) { reject(); }

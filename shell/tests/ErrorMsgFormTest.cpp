/*
 * Checks the message window, which shows the lines it is given read-only and saves them to a
 * chosen file as CP936 text. A saving test adds lines, queues the answer to the save dialog and
 * only then clicks, because the dialog is answered while the click is being handled. Afterwards it
 * compares the file on disk or the reported message.
 */
#include "shell/TErrorMsgForm.h"

#include "platform/os/Cp936.h"
#include "tests/support/Responders.h"

#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so the cancelled case asks QFile::exists instead.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ErrorMsgFormTest : public ::testing::Test {
protected:
    // Answers the save dialog with that file, or cancels it for an empty name.
    void chooseFile(const QString& path)
    {
        answers.onDialog([path](QDialog& d) {
            auto& dialog = static_cast<QFileDialog&>(d);
            if (path.isEmpty()) {
                dialog.reject();
                return;
            }
            dialog.selectFile(path);
            // done is protected in QFileDialog but public in QDialog, so the cast permits the
            // call. It also goes past the checks in QFileDialog::accept, which lets a path in a
            // missing folder reach the form.
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        });
    }

    QTemporaryDir dir;
    zqtest::ScopedResponder answers;
};

TEST_F(ErrorMsgFormTest, TheWindowShowsItsLinesReadOnly)
{
    TErrorMsgForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("信息显示窗口"));
    EXPECT_TRUE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Button_Save->text(), QStringLiteral("保存"));
    EXPECT_EQ(form.Button_Close->text(), QStringLiteral("关闭"));
    EXPECT_TRUE(form.Lines().isEmpty());
    form.AddLine(QStringLiteral("ZQ_ROOM_TABLE 数据文件修复失败！"));
    form.AddLine(QString(51, QLatin1Char('-')));
    EXPECT_EQ(form.Lines(), (QStringList{QStringLiteral("ZQ_ROOM_TABLE 数据文件修复失败！"), QString(51, QLatin1Char('-'))}));
}

TEST_F(ErrorMsgFormTest, SavingWritesOneCp936LineForEachLineAndCancelWritesNothing)
{
    struct Case {
        const char* name;
        QStringList lines;
        bool cancel;
    } cases[] = {
        {"two lines", {QStringLiteral("甲表 数据文件数据结构错误，不能修复！"), QString(51, QLatin1Char('-'))}, false},
        {"an empty line kept", {QStringLiteral("a"), QString(), QStringLiteral("物业")}, false},
        {"cancelled", {QStringLiteral("a")}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("out%1.txt").arg(++n));
        TErrorMsgForm form;
        for (const QString& line : c.lines) form.AddLine(line);
        chooseFile(c.cancel ? QString() : path);
        form.Button_Save->click();
        // An empty queue means that the save dialog did open, in the cancelled case too.
        EXPECT_EQ(answers.pendingAnswers(), 0);
        if (c.cancel) {
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        QByteArray expected;
        // Each line ends in CR LF, the last one included: a, an empty line and 物业 give 3, 2 and 6
        // bytes, 11 in all.
        for (const QString& line : c.lines) expected += zq::ToCp936(line) + "\r\n";
        EXPECT_EQ(ReadFile(path), expected);
    }
    // The code page itself: "物业" is four bytes in CP936.
    EXPECT_TRUE(ReadFile(dir.filePath(QStringLiteral("out2.txt"))).endsWith(QByteArray("\xce\xef\xd2\xb5\r\n")));
}

TEST_F(ErrorMsgFormTest, AFileThatCannotBeWrittenIsReported)
{
    const QString path = dir.filePath(QStringLiteral("missing/out.txt"));
    TErrorMsgForm form;
    form.AddLine(QStringLiteral("x"));
    chooseFile(path);
    form.Button_Save->click();
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages()[0].text, QStringLiteral("std::runtime_error:不能创建文件\"%1\",该文件夹不存在").arg(path));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

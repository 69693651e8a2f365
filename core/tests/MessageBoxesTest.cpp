/*
 * Checks the message boxes and ExecModal without a user in front of them. A responder takes the
 * place of the screen: it records each request, hands out the prepared answers and drives dialogs
 * through a callback. The tests then compare what was recorded with what the caller got back. One
 * test runs without a responder to cover the real modal loop.
 */
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"

#include "tests/support/Responders.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxes, CaptionsKindsAndTexts)
{
    zqtest::ScopedResponder responder;
    // Answers are used up in the order they are queued: the first question gets No, the second
    // Yes. The check of pendingAnswers at the end shows that both were taken.
    responder.answerNo().answerYes();
    EXPECT_FALSE(AskYesNo(QStringLiteral("是否开始导入")));
    EXPECT_TRUE(AskYesNo(QStringLiteral("是否备份数据")));
    ShowHintBox(QStringLiteral("必须有一个查找的值"));
    ShowErrorBox(QStringLiteral("数据库操作错误"));
    ShowInfoBox(QStringLiteral("数据成功导出到：/tmp/a.xlsx"));

    struct Expected {
        MessageKind kind;
        const char* caption;
        const char* text;
    };
    // The expected question texts carry " ?" although the calls pass none, because AskYesNo
    // appends it; the other boxes show their text unchanged.
    const Expected expected[] = {
        {MessageKind::Question, "提示信息", "是否开始导入 ?"},
        {MessageKind::Question, "提示信息", "是否备份数据 ?"},
        {MessageKind::Hint, "提示信息", "必须有一个查找的值"},
        {MessageKind::Error, "错误信息", "数据库操作错误"},
        {MessageKind::Info, "提示信息", "数据成功导出到：/tmp/a.xlsx"},
    };
    // A fatal check, because the loop below indexes the recorded messages by the length of the
    // expected list.
    ASSERT_EQ(responder.messages().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& m = responder.messages()[i];
        EXPECT_EQ(m.kind, expected[i].kind);
        EXPECT_EQ(m.caption, QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(m.text, QString::fromUtf8(expected[i].text));
        EXPECT_TRUE(m.topmost);
    }
    EXPECT_EQ(responder.pendingAnswers(), 0);
}

TEST(MessageBoxes, OwnerIsTheGivenWindowOrTheApplication)
{
    // A marker that is never dereferenced. Starting from a non-null value means that nullptr can
    // only come from the responder having run.
    QWidget* seenOwner = reinterpret_cast<QWidget*>(1);
    MessageResponder previous = SetMessageResponder([&](const MessageRequest& r) {
        seenOwner = r.owner;
        return MessageAnswer::Ok;
    });
    // With no active window every box belongs to the application.
    ShowHintBox(QStringLiteral("x"));
    EXPECT_EQ(seenOwner, nullptr);
    QWidget window;
    ShowHintBoxFor(&window, QStringLiteral("y"));
    EXPECT_EQ(seenOwner, &window);
    ShowErrorBoxFor(nullptr, QStringLiteral("z"));
    EXPECT_EQ(seenOwner, nullptr);
    // The lambda refers to the local seenOwner, so the earlier responder has to be back in place
    // before this function returns.
    SetMessageResponder(std::move(previous));
}

TEST(ExecModal, ResponderFillsAndAcceptsTheShownDialog)
{
    zqtest::ScopedResponder responder;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("操作选择"));
    auto* edit = new QLineEdit(&dialog);
    bool wasVisible = false;
    // The callback runs while the dialog is shown, and its accept() becomes the result of
    // ExecModal.
    responder.onDialog([&](QDialog& d) {
        wasVisible = d.isVisible();
        edit->setText(QStringLiteral("abc"));
        d.accept();
    });
    EXPECT_EQ(ExecModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(responder.dialogs(), QStringList{QStringLiteral("操作选择")});
}

TEST(ExecModal, DialogLeftOpenCountsAsRejected)
{
    zqtest::ScopedResponder responder;
    QDialog dialog;
    // The callback neither accepts nor rejects. ExecModal must still return, close the dialog and
    // report Rejected.
    responder.onDialog([](QDialog&) {});
    EXPECT_EQ(ExecModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ExecModal, WithoutResponderTheDialogRunsModally)
{
    QDialog dialog;
    // The zero timer fires only when an event loop runs, which is the one inside ExecModal.
    // Without it nothing would close the dialog and the test would hang.
    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    EXPECT_EQ(ExecModal(dialog), QDialog::Accepted);
}

TEST(ScopedResponder, NestedRespondersRestoreTheOuterOne)
{
    zqtest::ScopedResponder outer;
    {
        // Leaving this block destroys the inner responder, which puts the outer one back. Each of
        // the two must have recorded only its own text.
        zqtest::ScopedResponder inner;
        ShowHintBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("inner")});
    }
    ShowHintBox(QStringLiteral("outer"));
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("outer")});
}

} // namespace

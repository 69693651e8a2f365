/*
 * Checks when a tab page may be left, by clicking and pressing keys on a real, shown page control
 * over a small master table. The hooked control first looks at its data source and master dataset,
 * and asks the window's own handler only if neither stands in the way. The tests compare the page
 * landed on, the message shown and the number of handler calls. The master dataset starts closed,
 * so each test opens it when it needs it.
 */
#include "framework/inputs/TZQPageControl.h"

#include "core/TZQDataSource.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A shown window with a hooked page control of three pages over a master dataset whose
// data source is the control's first.
class PageControl : public ::testing::Test {
protected:
    // The data source, master dataset and handler are in place before HookChanging() is called,
    // and the window is shown last so that the tabs have real positions to click.
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {"CREATE TABLE T_MASTER (ID INTEGER PRIMARY KEY, NAME VARCHAR(10));"});
        master.SetSQL("SELECT * FROM T_MASTER ORDER BY ID");
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        pages = new TZQPageControl(window.get());
        for (const char* caption : {"基本资料", "明细", "附件"})
            pages->addTab(new QLabel(QString::fromUtf8(caption)), QString::fromUtf8(caption));
        layout->addWidget(pages);
        pages->DataSource1 = &source;
        pages->QyMaster = &master;
        // The handler answers through the reference. Its call count tells a refusal by the handler
        // from one made before it was asked.
        pages->OnChanging = [this](bool& allow) {
            ++ownCalls;
            allow = allowOwn;
        };
        pages->HookChanging();
        ASSERT_TRUE(formtest::ShowActive(window.get()));
    }
    void addRow() { t.db().Exec(QStringLiteral("INSERT INTO T_MASTER VALUES (1, '一')")); }
    // A real mouse click takes the path the guard watches; setCurrentIndex() would go past it.
    void clickTab(int index)
    {
        QTabBar* bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    zqtest::TestDatabase t;
    zq::Dataset master;
    std::unique_ptr<QWidget> window;
    // Takes the address of master, which is therefore declared above it.
    TZQDataSource source{nullptr, &master};
    TZQPageControl* pages = nullptr;
    int ownCalls = 0;
    bool allowOwn = true;
};

TEST_F(PageControl, PageChangesAreGuarded)
{
    struct Case {
        const char* name;
        bool rows, editing, allowOwn;
        int from, to;
        int landed;
        QString message; // empty: none
        int ownCalls;
    };
    const QString editingText = QStringLiteral("必须先保存或取消新增的数据或修改后的数据");
    const QString noMaster = QStringLiteral("没有主档数据记录，不能改变页面");
    // The order of the guards shows in the last column: a refusal for editing or for a missing
    // master row leaves the handler at 0 calls. Going from page 2 to page 0 without a master row
    // is allowed, silently and also without asking the handler.
    const Case cases[] = {
        {"a change with a master row", true, false, true, 0, 1, 1, {}, 1},
        {"the window's handler refuses", true, false, false, 0, 2, 0, {}, 1},
        {"refused while editing", true, true, true, 0, 1, 0, editingText, 0},
        {"refused while editing on another page", true, true, true, 1, 0, 1, editingText, 0},
        {"no master row: the first page is kept", false, false, true, 0, 1, 0, noMaster, 0},
        {"no master row: back to the first page", false, false, true, 2, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM T_MASTER"));
        if (c.rows) addRow();
        // Opened again so that the dataset sees the row just added or deleted behind it.
        master.Close();
        master.Open();
        if (c.editing) master.Edit();
        pages->setCurrentIndex(c.from); // set in code: never guarded
        ASSERT_EQ(pages->currentIndex(), c.from);
        // Reset after the page is set in code, so that the count belongs to the click alone.
        ownCalls = 0;
        allowOwn = c.allowOwn;
        zqtest::ScopedResponder answers;
        clickTab(c.to);
        EXPECT_EQ(pages->currentIndex(), c.landed);
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(ownCalls, c.ownCalls);
        // Ends the edit so that the next round can close and reopen the dataset from a browsing
        // state.
        if (master.Editing()) master.Cancel();
    }
}

// The right arrow goes to the tab bar and Ctrl+Tab to the page control itself. Both are refused,
// each with its own message, so two texts are expected.
TEST_F(PageControl, KeysOnTheTabsAreGuardedToo)
{
    master.Open(); // no rows
    zqtest::ScopedResponder answers;
    pages->tabBar()->setFocus();
    QTest::keyClick(pages->tabBar(), Qt::Key_Right);
    QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(answers.texts().size(), 2);
}

TEST_F(PageControl, WithoutTheHookOnlyTheWindowDecides)
{
    auto* plain = new TZQPageControl(window.get());
    plain->addTab(new QLabel(QStringLiteral("一")), QStringLiteral("一"));
    plain->addTab(new QLabel(QStringLiteral("二")), QStringLiteral("二"));
    plain->QyMaster = &master; // closed, and still no refusal
    window->layout()->addWidget(plain);
    // The layout shows a widget added to a visible window through a queued call. One turn of the
    // event loop lets that happen, so the tab has a place to be clicked.
    QTest::qWait(0);
    zqtest::ScopedResponder answers;
    QTabBar* bar = plain->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(plain->currentIndex(), 1);
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(pages->tabBar()->cursor().shape(), Qt::PointingHandCursor) << "the hooked one shows the hand";
}

} // namespace

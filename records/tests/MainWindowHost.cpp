/*
 * Runs the application's main window inside a test. The host redirects the configuration folder
 * and the shell's open handler when constructed, Open() creates the data module and then the
 * window, and the destructor undoes this in reverse. PickRoom works the room picker by mouse, as a
 * clerk would.
 */
#include "records/tests/MainWindowHost.h"

#include "framework/grids/TZQStrGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "rooms/TSelectRegionRoomForm.h"
#include "shell/TDM.h"
#include "tests/support/Desktop.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

namespace moduletest {

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        // processEvents() alone does not run deferred deletes posted at this loop level, so they
        // are sent explicitly. Further rounds catch events that the earlier ones posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

MainWindowHost::MainWindowHost()
{
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    // Reports success without opening anything, so a document opened by a test starts no other
    // program.
    previousShell_ = zq::SetShellOpenHandler([](const zq::ShellOpenRequest&) { return true; });
}

MainWindowHost::~MainWindowHost()
{
    // The module windows are the main window's: they go with it.
    mainForm_.reset();
    // Deleted after the main window, which was created while DM already existed.
    delete DM;
    DM = nullptr;
    zq::SetShellOpenHandler(previousShell_);
    qputenv("XDG_CONFIG_HOME", savedConfig_);
}

TMainForm& MainWindowHost::Open()
{
    DM = new TDM;
    mainForm_ = std::make_unique<TMainForm>();
    mainForm_->show();
    mainForm_->activateWindow();
    // On a desktop the window manager frames and maximises the main window a moment later:
    // its bars are where a clerk sees them only then.
    EXPECT_TRUE(zqtest::WaitUntilFramed(mainForm_.get()));
    Settle();
    return *mainForm_;
}

void PickRoom(TSelectRegionRoomForm& picker, const QString& node, int column)
{
    ASSERT_TRUE(formtest::ShowActive(&picker));
    TZQTreeView* tree = picker.ZQTreeView1;
    auto find = [tree](const QString& code) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (tree->NodeId(*it) == code) return *it;
        return nullptr;
    };
    tree->setCurrentItem(tree->topLevelItem(0));
    tree->topLevelItem(0)->setExpanded(true);
    // Node codes grow by three characters a level: for "001002003" this opens "001" and then
    // "001002", and leaves the node itself to be selected below.
    for (int len = 3; len < node.size(); len += 3)
        if (QTreeWidgetItem* p = find(node.left(len))) p->setExpanded(true);
    QTreeWidgetItem* n = find(node);
    ASSERT_TRUE(n) << node.toStdString();
    tree->setCurrentItem(n);
    const QRect cell = picker.ZQStrGrid1->visualRect(picker.ZQStrGrid1->model()->index(0, column));
    QTest::mouseMove(picker.ZQStrGrid1->viewport(), cell.center());
    // The hover is also sent directly to the viewport, so it arrives even if moving the pointer
    // produced no event; the button is expected over the cell as a result.
    QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()), picker.ZQStrGrid1->viewport()->mapToGlobal(QPointF(cell.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picker.ZQStrGrid1->viewport(), &move);
    ASSERT_TRUE(picker.RoomButton->isVisible()) << "the grid takes the mouse while the card adds";
    QTest::mouseClick(picker.RoomButton, Qt::LeftButton);
}

} // namespace moduletest

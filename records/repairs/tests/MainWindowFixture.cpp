#include "records/repairs/tests/MainWindowFixture.h"

#include "framework/grids/TZQStrGrid.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/TZQChild.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "rooms/TSelectRegionRoomForm.h"
#include "rooms/tests/RoomTestSupport.h"
#include "shell/TDM.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

namespace repairtest {

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

MainWindowFixture::MainWindowFixture()
{
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    roomtest::GrantRoomRights(t.db(), "YYYYYYY");
    previousShell_ = zq::SetShellOpenHandler([](const zq::ShellOpenRequest&) { return true; });
}

MainWindowFixture::~MainWindowFixture()
{
    // The module windows are the main window's: they go with it.
    mainForm_.reset();
    delete DM;
    DM = nullptr;
    zq::SetShellOpenHandler(previousShell_);
    qputenv("XDG_CONFIG_HOME", savedConfig_);
}

TMainForm& MainWindowFixture::openMain()
{
    DM = new TDM;
    mainForm_ = std::make_unique<TMainForm>();
    mainForm_->show();
    mainForm_->activateWindow();
    Settle();
    return *mainForm_;
}

QString MainWindowFixture::document(const QString& name)
{
    const QString path = QDir(sources_.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("repair order");
    return path;
}

void MainWindowFixture::pickRoom(TSelectRegionRoomForm& picker, const QString& node, int column)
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
    for (int len = 3; len < node.size(); len += 3)
        if (QTreeWidgetItem* p = find(node.left(len))) p->setExpanded(true);
    QTreeWidgetItem* n = find(node);
    ASSERT_TRUE(n) << node.toStdString();
    tree->setCurrentItem(n);
    const QRect cell = picker.ZQStrGrid1->visualRect(picker.ZQStrGrid1->model()->index(0, column));
    QTest::mouseMove(picker.ZQStrGrid1->viewport(), cell.center());
    QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()), picker.ZQStrGrid1->viewport()->mapToGlobal(QPointF(cell.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picker.ZQStrGrid1->viewport(), &move);
    ASSERT_TRUE(picker.RoomButton->isVisible());
    QTest::mouseClick(picker.RoomButton, Qt::LeftButton);
}

void MainWindowFixture::pickSecondRoomOnCard(TEditRecordCardForm& card, zqtest::ScopedResponder& answers)
{
    answers.onDialog([](QDialog& p) { pickRoom(dynamic_cast<TSelectRegionRoomForm&>(p), QStringLiteral("001001"), 2); });
    QTest::mouseClick(card.Button_Room, Qt::LeftButton);
    EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("东区一号楼102 李四"));
    ASSERT_TRUE(rctest::Activate(&card)) << "back from the picker";
}

void AttachDocument(TSelectAttachmentForm& files, zqtest::ScopedResponder& answers, const QString& path)
{
    answers.onDialog([&answers, path](QDialog& c) {
        auto& card = dynamic_cast<TEditAttachmentForm&>(c);
        ASSERT_TRUE(rctest::Activate(&card));
        answers.onDialog([path](QDialog& f) {
            static_cast<QFileDialog&>(f).selectFile(path);
            f.accept();
        });
        card.ZQDBComboEdit1->ButtonClick();
        QTest::mouseClick(card.button_save, Qt::LeftButton);
    });
    QTest::mouseClick(files.button_add, Qt::LeftButton);
}

} // namespace repairtest

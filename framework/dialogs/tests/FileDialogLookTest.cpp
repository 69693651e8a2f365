#include "framework/dialogs/FileDialogLook.h"
#include "framework/windows/WindowKeeper.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

TEST(FileDialogLook, SizesReadAsTheOfficeWritesThem)
{
    struct Case {
        qint64 bytes;
        const char* text;
    } const cases[] = {
        {0, "0 字节"},          {1023, "1023 字节"},          {1024, "1.0 KB"},
        {83456, "81.5 KB"},     {2411724, "2.3 MB"},          {1181116006, "1.1 GB"},
        {qint64(5) << 40, "5.0 TB"}, {qint64(3) << 50, "3072.0 TB"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

// A file dialog the program shows lists a folder and a sheet in Chinese, each value whole.
TEST(FileDialogLook, AShownFileDialogListsTypesSizesAndDatesInChinese)
{
    KeepWindowsInPlace();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("备份")));
    QFile sheet(dir.filePath(QStringLiteral("rooms.xlsx")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write(QByteArray(83456, 'x'));
    sheet.close();
    const QDateTime stamp(QDate(2026, 12, 27), QTime(13, 35, 51));
    ASSERT_TRUE(sheet.open(QIODevice::ReadWrite));
    ASSERT_TRUE(sheet.setFileTime(stamp, QFileDevice::FileModificationTime));
    sheet.close();

    QFileDialog dialog(nullptr, QStringLiteral("选择Excel文件"), dir.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(list);
    QAbstractItemModel* model = list->model();
    const QModelIndex root = list->rootIndex();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 2; }));

    auto row = [&](const QString& name) {
        for (int r = 0; r < model->rowCount(root); ++r)
            if (model->index(r, 0, root).data().toString() == name) return r;
        return -1;
    };
    auto text = [&](int r, int column) { return model->index(r, column, root).data().toString(); };
    const int folder = row(QStringLiteral("备份"));
    const int file = row(QStringLiteral("rooms.xlsx"));
    ASSERT_GE(folder, 0);
    ASSERT_GE(file, 0);
    EXPECT_EQ(text(folder, 2), QStringLiteral("文件夹"));
    EXPECT_EQ(text(folder, 1), QString());
    EXPECT_EQ(text(file, 1), QStringLiteral("81.5 KB"));
    EXPECT_EQ(text(file, 2), QStringLiteral("XLSX 文件"));
    EXPECT_EQ(text(file, 3), QStringLiteral("2026-12-27 13:35:51"));
    QStringList headers;
    for (int c = 0; c < 4; ++c) headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"), QStringLiteral("修改日期")}));

    // Whole: each of those columns is as wide as its longest value.
    const QFontMetrics fm(list->font());
    for (int c = 1; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(list->header()->sectionSize(c), fm.horizontalAdvance(text(file, c)));
    }
    dialog.close();
}

} // namespace

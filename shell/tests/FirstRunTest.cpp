#include "shell/QtTranslation.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

// The standard buttons of every message box read in Chinese once Qt's translation is in.
TEST(FirstRun, StandardButtonsSpeakChinese)
{
    ASSERT_TRUE(LoadQtChineseTranslation());
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示信息"), QStringLiteral("是否备份数据 ?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")))
        << box.button(QMessageBox::Yes)->text().toStdString();
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")))
        << box.button(QMessageBox::No)->text().toStdString();
}

} // namespace

#pragma once

// What the engine's tests and every record module's walkthrough check of the shared
// windows: the register's, the statistics' and the manager's four walking buttons, and the
// record card's button bar and width.

#include "core/TZQQuery.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/windows/TZQDForm.h"
#include "recordcard/TEditRecordCardForm.h"
#include "tests/support/Responders.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace rctest {

// The four buttons are shown with their captions and walk the query the grid shows, the
// grid's current row with it; past either end (and on an empty query) they say so.
inline void ExpectWalkingButtons(TZQDForm& form, TZQQuery& query, TZQNDBGrid& grid)
{
    const std::pair<QToolButton*, const char*> buttons[] = {{form.button_First, "头一条"},
                                                            {form.button_Prior, "前一条"},
                                                            {form.button_next, "下一条"},
                                                            {form.button_Last, "末一条"}};
    for (const auto& [b, caption] : buttons) {
        SCOPED_TRACE(caption);
        EXPECT_TRUE(b->isVisibleTo(&form));
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->text().trimmed(), QString::fromUtf8(caption));
    }
    ASSERT_TRUE(query.Active());
    const int rows = query.RecordCount();
    zqtest::ScopedResponder answers;
    struct Step {
        QToolButton* button;
        int row; // 0-based, -1: the last
        const char* said;
    };
    std::vector<Step> steps;
    if (rows == 0) {
        for (QToolButton* b : {form.button_First, form.button_Prior, form.button_next, form.button_Last})
            steps.push_back({b, -1, "没有数据记录"});
    } else {
        steps = {{form.button_Last, -1, ""}, {form.button_next, -1, "已到最后一个纪录"}, {form.button_First, 0, ""},
                 {form.button_Prior, 0, "已到第一个纪录"}};
        if (rows > 1) steps.insert(steps.end(), {{form.button_next, 1, ""}, {form.button_Prior, 0, ""}});
    }
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button->objectName().toStdString());
        answers.clear();
        QTest::mouseClick(s.button, Qt::LeftButton);
        if (rows > 0) {
            const int row = s.row < 0 ? rows - 1 : s.row;
            EXPECT_EQ(query.RecNo(), row + 1);
            EXPECT_EQ(grid.currentIndex().row(), row) << "the grid follows";
        }
        EXPECT_EQ(answers.texts(), *s.said ? QStringList{QString::fromUtf8(s.said)} : QStringList{});
    }
}

// The card's button bar as the layout gives it: the owner button and "审核" in its upper line
// (the verify button centred when the owner button is hidden), the record buttons in one row
// under them, no print and no confirm button; the card 807 wide.
inline void ExpectCardBar(TEditRecordCardForm& card)
{
    EXPECT_FALSE(card.Button_Print->isVisibleTo(&card)) << "打印[F11]";
    EXPECT_FALSE(card.button_Ok->isVisibleTo(&card)) << "确定[F3]";
    EXPECT_EQ(card.width(), 807);
    const bool owner = card.Button_Room->isVisibleTo(&card);
    if (owner) {
        EXPECT_EQ(card.Button_Room->parentWidget(), card.Panel2);
        EXPECT_EQ(card.Button_Room->geometry(), QRect(314, 8, 90, 27));
    }
    if (card.Button_Verify->isVisibleTo(&card)) {
        EXPECT_EQ(card.Button_Verify->parentWidget(), card.Panel2);
        EXPECT_EQ(card.Button_Verify->geometry(), QRect(owner ? 404 : 359, 8, 90, 27));
    }
    int left = 24;
    for (QPushButton* b : {card.Button_add, card.button_edit, card.button_delete, card.button_save, card.button_cancel,
                           card.button1_first, card.button1_prior, card.button1_next, card.button1_last, card.button_close}) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(b->isVisibleTo(&card));
        EXPECT_EQ(b->geometry(), QRect(left, 35, 76, 27));
        left += 76;
    }
}

} // namespace rctest

#pragma once

// What the tests of the installed defaults share: one responder for everything a register
// asks between its print button and the preview of its templates.

#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/tests/FormSupport.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "tests/support/PreviewLines.h"
#include "tests/support/Responders.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace programtest {

inline void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Answers whatever a register shows on the way to its print: its find with all the rows, an
// order list with its first entry, the catalogue with a preview of each template it lists
// (the page's cells kept, one list for each template); any other window is rejected.
struct EveryTemplatePreviewed {
    explicit EveryTemplatePreviewed(zqtest::ScopedResponder& responder) : answers(responder) {}
    void answerAll()
    {
        answers.onDialog([this](QDialog& d) {
            answerAll();
            if (auto* find = dynamic_cast<TZQFindForm*>(&d)) {
                Click(find->AllDataButton);
            } else if (auto* order = dynamic_cast<TSelectItemQueryForm*>(&d)) {
                order->RadioGroup->SetItemIndex(0);
                Click(order->Button_ok);
            } else if (auto* catalogue = dynamic_cast<TSelectPrintTableForm*>(&d)) {
                EXPECT_TRUE(formtest::ShowActive(catalogue));
                names << catalogue->TemplateNames();
                for (int i = 0; i < catalogue->TemplateNames().size(); ++i) {
                    pages.push_back({});
                    catalogue->SetItemIndex(i);
                    Click(catalogue->Button_Pre);
                }
                catalogue->reject();
            } else if (auto* preview = dynamic_cast<TPreviewForm*>(&d)) {
                if (pages.empty()) pages.push_back({});
                for (const QString& line : zqtest::PreviewLines(*preview)) pages.back() << line.split(u'|');
                preview->close();
            } else {
                d.reject();
            }
        });
    }
    // The register's print button pressed: the titles listed and each template's page,
    // checked to hold every cell of `shown`.
    void printAndCheck(QWidget& form, const QStringList& titles, const QStringList& shown)
    {
        answers.clear();
        names.clear();
        pages.clear();
        answerAll();
        // A module window's tool button, or a list's own button.
        QAbstractButton* print = form.findChild<QToolButton*>(QStringLiteral("button_print"));
        if (!print) print = form.findChild<QPushButton*>(QStringLiteral("Button_Print"));
        ASSERT_NE(print, nullptr);
        Click(print);
        EXPECT_EQ(names, titles) << answers.dialogs().join(u'|').toStdString();
        ASSERT_EQ(pages.size(), size_t(titles.size()));
        for (size_t i = 0; i < pages.size(); ++i) {
            const QStringList& page = pages[i];
            EXPECT_TRUE(page.contains(titles[int(i)])) << page.join(u'|').toStdString();
            for (const QString& cell : shown)
                EXPECT_TRUE(page.contains(cell)) << cell.toStdString() << " in " << page.join(u'|').toStdString();
        }
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        answers.clear();
    }

    zqtest::ScopedResponder& answers;
    QStringList names;
    std::vector<QStringList> pages;
};

} // namespace programtest

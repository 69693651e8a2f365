#pragma once

#include "core/TZQQuery.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "tests/support/Responders.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTest>

namespace rctest {

// A document (or picture) attached as a clerk does it: the list's add pressed, the card's
// file button answered with `file` in the file dialog, the row saved; a row left without a
// file is cancelled.
inline void AttachThroughCard(zqtest::ScopedResponder& answers, TSelectAttachmentForm& list, const QString& file)
{
    answers.onDialog([&answers, file](QDialog& d) {
        auto& card = dynamic_cast<TEditAttachmentForm&>(d);
        answers.onDialog([file](QDialog& f) {
            static_cast<QFileDialog&>(f).selectFile(file);
            f.accept();
        });
        card.ZQDBComboEdit1->ButtonClick();
        if (card.CardQuery->Editing() && !card.ZQDBComboEdit1->text().isEmpty())
            QTest::mouseClick(card.button_save, Qt::LeftButton);
        if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
    });
    QTest::mouseClick(list.button_add, Qt::LeftButton);
}

} // namespace rctest

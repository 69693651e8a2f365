/*
 * Queues an answer that finds the status by its text, fails the test if the picker does not list
 * it, and otherwise selects it and presses OK.
 */
#include "roomboard/tests/BoardFixture.h"

#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"

namespace boardtest {

void BoardFixture::onStatusPicker(const QString& status)
{
    answers.onDialog([status](QDialog& d) {
        auto& picker = dynamic_cast<TSetStatusForm&>(d);
        const int at = picker.ComboBox1->findText(status);
        ASSERT_GE(at, 0) << status.toStdString();
        picker.ComboBox1->setCurrentIndex(at);
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    });
}

} // namespace boardtest

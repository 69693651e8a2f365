#include "residents/TSelectClientDetailFieldForm.h"

#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "residents/FamilyDescriptor.h"

#include <QPushButton>

TSelectClientDetailFieldForm::TSelectClientDetailFieldForm(QWidget* parent)
    : TSelectClientDetailFieldForm(FamilyDescriptor(), parent)
{
}

TSelectClientDetailFieldForm::TSelectClientDetailFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSelectRecordCardFieldForm(descriptor, parent)
{
    // A blank caption clears the name's and the note's slots like any other, though their
    // kind is locked. TODO: drop once the engine's dialog has the option.
    BindClick(Button_ok, [this](QObject*) {
        const bool locked = !ZQComboBox1->isEnabled();
        if (locked && ZQEdit1->text().trimmed().isEmpty()) ZQComboBox1->setEnabled(true);
        Button_okClick();
        if (locked && isVisible()) ZQComboBox1->setEnabled(false);
    });
}

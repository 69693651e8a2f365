/*
 * Runs the shared slot dialog on the rooms' descriptor, hiding CheckBox1 at construction and again
 * after the base FormShow.
 */
#include "rooms/TSelectRoomFieldForm.h"

#include "rooms/RoomFields.h"

#include <QCheckBox>

TSelectRoomFieldForm::TSelectRoomFieldForm(QWidget* parent) : TSelectRecordCardFieldForm(RoomFieldDescriptor(), parent)
{
    CheckBox1->setVisible(false);
}

void TSelectRoomFieldForm::FormShow()
{
    TSelectRecordCardFieldForm::FormShow();
    CheckBox1->setVisible(false);
}

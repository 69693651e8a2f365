#include "records/parking/TClientParkingSpaceForm.h"

#include <QToolButton>

TClientParkingSpaceForm::TClientParkingSpaceForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TRecordCardRegisterForm(descriptor, parent)
{
    // A space belongs to an estate, not to a room: there is no room card to show.
    if (button_Room) button_Room->setVisible(false);
}

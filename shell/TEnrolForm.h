#pragma once

#include <QDialog>

// The first-run enrolment dialog, shown by start-up when the database has no
// administrator. TODO: the enrolment itself (company particulars, the first administrator,
// rights, options, room-card columns, print catalogue); until it is built this dialog only
// says so and can only be closed, which ends the program.
class TEnrolForm : public QDialog {
    Q_OBJECT
public:
    explicit TEnrolForm(QWidget* parent = nullptr);
};

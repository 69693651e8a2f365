#pragma once

#include "recordcard/RecordCardDescriptor.h"

// The employee module as the record-card engine sees it: the 21-slot card of
// ZQ_EMPLOYEE_TABLE with the number in slot 1, the name fixed in slot 2 and the note in
// slot 21, its field table, pick lists, attachment tables and default rows.
const TRecordCardDescriptor& EmployeeCard();

// The stores of the employees' documents and pictures: rows "F" and "G" + a time stamp,
// lists "员工电子文档保存浏览窗口" and "员工图片资料保存浏览窗口".
TAttachmentDescriptor EmployeeFileStore();
TAttachmentDescriptor EmployeePictureStore();

// The captions the set-up window shows on its slot buttons, slot 1 to 21, while the field
// table is empty.
const QStringList& EmployeeEmptyTableCaptions();

// The captions of the employee columns as the register last read them from the field
// table (EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_TEXT_FIELD1 to EMPLOYEE_TEXT_FIELD12); other
// columns are not kept. The shell's EmployeeIdCaption and EmployeeNameCaption follow the
// first two, so that the pickers of every module show them.
QString EmployeeFieldCaption(const QString& column);
void SetEmployeeFieldCaption(const QString& column, const QString& caption);

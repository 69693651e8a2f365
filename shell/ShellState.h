#pragma once

#include <QString>

// The shell's part of the working state: what the main window's creation loads beside
// core/Globals.h and what start-up and the commands read. Main thread only.

// --- of the build
extern const QString ProductTitle; // the application title; also names the single-instance lock
extern const QString CreditText;   // first panel of the main window's status bar

// --- how the main window shows module windows: the show mode it hands their controllers
// (1 keeps a window's style, any other lets it stay on top)
extern int ChildShowMode;

// --- set by the main window's creation
extern QString HelpFilePath;
extern QString CompanyPhone;
extern QString CompanyFax;
extern QString CompanyAddress;
extern QString EmployeeIdCaption;
extern QString EmployeeNameCaption;
extern QString RoomIdCaption;
extern QString ClientNameCaption;

// --- program names formed from the renamable module titles (group 3)
extern QString FamilyProgramName;
extern QString RepairProgramName;
extern QString RepairStatProgramName;
extern QString ComplaintProgramName;
extern QString ComplaintStatProgramName;
extern QString SecurityProgramName;
extern QString ParkingProgramName;
extern QString MaintenanceProgramName;

// Set by a confirmed enrolment: the first showing of the main window then offers no backup.
extern bool FirstRunAfterEnrolment;

// Reads the six titles from SYS_PROGRAM_TABLE (an empty name keeps the default title) and
// forms the program names above. Database errors throw, leaving the earlier values.
void LoadModuleTitles();

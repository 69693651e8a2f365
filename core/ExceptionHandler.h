#pragma once

#include <QString>

#include <exception>

class QObject;

// The application-wide handler of errors no window catches. One exception gives one box:
// - zq::EAbort: nothing at all;
// - zq::DbError: the fixed Chinese text of its kind in a hint box ("数据库打开过程发生错误"
//   for a database that could not be opened; the "changed by another user" text only for
//   a write that found its row changed or gone; "有未关闭的数据表" for a table refused for
//   exclusive use, OtherWriterText for any other write that waited too long for another
//   workstation's); a kind without one (a missing field, column or table among them) gives
//   "数据库操作错误" and then an error box with the native code and text;
// - zq::ConvertError: its message, in a hint box; for a bad date the date-format hint,
//   after the message when the error names the value and its input;
// - anything else: an error box with the class name, ":" and the message.
// Never throws.
void HandleAppException(QObject* sender, std::exception_ptr error);

// ShowErrorBox(text) unless a box for the current exception was already shown.
void ShowErrorOnce(const QString& text);

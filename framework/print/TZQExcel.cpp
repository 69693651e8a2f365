#include "framework/print/TZQExcel.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sheet/XlsxWriter.h"

#include <QDir>
#include <QFileDialog>

namespace {

// Width in the system code page: an ASCII character one byte, any other two.
int byteLength(const QString& text)
{
    int n = 0;
    for (const QChar c : text) n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

// Long codes and numbers keep their digits and leading zeros: a value of more than ten
// bytes, or of nine or ten without a decimal point, goes into a text cell.
bool wantsTextFormat(const QString& value)
{
    const int n = byteLength(value);
    return n > 10 || ((n == 9 || n == 10) && !value.contains(QLatin1Char('.')));
}

// A plain decimal as typed: an optional sign, then digits with at most one point among or
// after them, or a point and digits ("12", "-3.5", "7.", ".25"). Every cell of an export
// passes here, so it is read by hand rather than by a pattern.
bool readsAsNumber(const QString& value)
{
    const QChar* c = value.constData();
    const QChar* const end = c + value.size();
    if (c != end && (*c == u'+' || *c == u'-')) ++c;
    bool digits = false, point = false;
    for (; c != end; ++c) {
        if (*c >= u'0' && *c <= u'9')
            digits = true;
        else if (*c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// Any other value is written as the spreadsheet would read it typed in: a plain number
// becomes a number, everything else stays text.
void writeValue(zq::XlsxWriter& sheet, int row, int column, const QString& value)
{
    if (value.isEmpty()) return;
    if (wantsTextFormat(value)) {
        sheet.WriteText(row, column, value, true);
        return;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok && readsAsNumber(value))
        sheet.WriteNumber(row, column, d);
    else
        sheet.WriteText(row, column, value);
}

// A value of a text column (a room number "0101", a code, a date) is text whatever it looks
// like; one that a spreadsheet would take for a number keeps the text format, so that it
// stays text when edited there.
void writeText(zq::XlsxWriter& sheet, int row, int column, const QString& value)
{
    if (!value.isEmpty()) sheet.WriteText(row, column, value, readsAsNumber(value) || wantsTextFormat(value));
}

bool isTextColumn(const zq::Field& field)
{
    switch (field.DataType()) {
    case zq::FieldType::String:
    case zq::FieldType::Memo:
    case zq::FieldType::Date:
    case zq::FieldType::DateTime:
        return true;
    default:
        return false;
    }
}

} // namespace

void TZQExcel::ExportDataSet(const TExcelFieldArray& columns, const TExcelFieldArray& header,
                             const TExcelFieldArray& footer)
{
    if (!DataSet || !DataSet->Active()) return ShowHintBox(QStringLiteral("没有数据源"));
    if (ReportName.trimmed().isEmpty()) return ShowHintBox(QStringLiteral("没有报表名称"));
    if (DataSet->IsEmpty()) return ShowHintBox(QStringLiteral("没有数据"));

    QFileDialog dialog(owner_, QStringLiteral("导到Excel"));
    dialog.setObjectName(QStringLiteral("ExcelFileDialog"));
    // The dialog of the toolkit, so that a test can answer it like any modal window.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Excel (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (!lastFile_.isEmpty()) dialog.setDirectory(QFileInfo(lastFile_).absolutePath());
    dialog.selectFile(ReportName.trimmed() + QStringLiteral(".xlsx"));
    if (ExecModal(dialog) != QDialog::Accepted) return;
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty()) return;
    if (!WriteFile(path, columns, header, footer)) return ShowHintBox(QStringLiteral("Excel打开过程发生错误"));
    lastFile_ = path;
    ShowInfoBox(QStringLiteral("数据成功导出到：") + QDir::toNativeSeparators(path));
}

bool TZQExcel::WriteFile(const QString& path, const TExcelFieldArray& columns, const TExcelFieldArray& header,
                         const TExcelFieldArray& footer) const
{
    if (!DataSet) return false;
    zq::XlsxWriter sheet(path, ReportName.trimmed());
    if (!sheet.Open()) return false;
    bool complete = true;

    // Rows and columns count from 0 here; the first row of the sheet is row 0.
    int current = 0;
    for (int i = 0; i < int(header.size()); ++i) {
        const TExcelFieldName& h = header[i];
        if (h.Value.isEmpty()) continue;
        if (!h.Caption.isEmpty()) {
            sheet.WriteText(0, i, h.Caption);
            writeValue(sheet, 1, i, h.Value);
            current = 2;
        } else {
            writeValue(sheet, 0, i, h.Value);
            current = 1;
        }
    }

    const int offset = ID ? 1 : 0;
    if (ID) sheet.WriteText(current, 0, QStringLiteral("序号"));
    for (int i = 0; i < int(columns.size()); ++i) sheet.WriteText(current, offset + i, columns[i].Caption);

    std::vector<const zq::Field*> fields;
    bool anyField = false;
    for (const TExcelFieldName& c : columns) {
        const zq::Field* f = c.Value.isEmpty() ? nullptr : DataSet->FindField(c.Value);
        if (!c.Value.isEmpty() && !f) complete = false;
        anyField = anyField || f;
        fields.push_back(f);
    }
    int dataRow = current + 1;
    if (complete) {
        // Read by row number: the dataset's controls stay where the user left them. A row
        // gets its serial number once, and only when some column has a field to fill it.
        for (int record = 0; record < DataSet->RecordCount(); ++record, ++dataRow) {
            if (ID && anyField) sheet.WriteNumber(dataRow, 0, record + 1);
            for (int i = 0; i < int(columns.size()); ++i) {
                if (!fields[i]) continue;
                const QString value = DataSet->CellText(record, *fields[i]).trimmed();
                if (isTextColumn(*fields[i]))
                    writeText(sheet, dataRow, offset + i, value);
                else
                    writeValue(sheet, dataRow, offset + i, value);
            }
        }
    }

    for (int i = 0; i < int(footer.size()); ++i) {
        const TExcelFieldName& f = footer[i];
        if (f.Value.isEmpty()) continue;
        // Footer entries stand one column to the right of their position.
        if (!f.Caption.isEmpty()) {
            sheet.WriteText(dataRow, i + 1, f.Caption);
            writeValue(sheet, dataRow + 1, i + 1, f.Value);
        } else {
            writeValue(sheet, dataRow, i + 1, f.Value);
        }
    }
    return sheet.Close() && complete;
}

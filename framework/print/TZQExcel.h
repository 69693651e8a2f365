#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace zq {
class Dataset;
}

// One entry of an export list: for columns the dataset field name, then a text the
// export does not read, then the caption.
struct TExcelFieldName {
    QString Value;
    QString Name;
    QString Caption;
};
using TExcelFieldArray = std::vector<TExcelFieldName>;

// Writes the rows of a dataset into a new workbook file (.xlsx) of one sheet named by the
// title: the header list's values, the column captions (after "序号" when ID is set), one
// row per record, then the footer list's values below the last row, entry i in the sheet's
// column i + 1 (counting from 0; ExcelFooterSums in ExcelFooters.h makes such a list of a
// grid's totals, each under its own column). A text column's values are text cells
// ("0101" keeps its zero), a number column's numbers. The user names the file in a save
// dialog. Main thread only.
class TZQExcel {
public:
    explicit TZQExcel(QWidget* owner = nullptr) : owner_(owner) {}

    // The caller's; read by the export, its current row is not moved.
    const zq::Dataset* DataSet = nullptr;
    QString ReportName;
    // A serial-number column "序号" comes first.
    bool ID = false;

    // Checks that there is something to export ("没有数据源", "没有报表名称", "没有数据",
    // each a hint box that ends the export), asks for the file, and writes it; a file
    // that cannot be written, or a column the dataset lacks, shows "Excel打开过程发生错误".
    // A cancelled dialog writes nothing.
    void ExportDataSet(const TExcelFieldArray& columns, const TExcelFieldArray& header, const TExcelFieldArray& footer);
    // Writes the sheet into `path` without asking; false when it could not be written or
    // a column's field is missing (what was written before stays in the file).
    bool WriteFile(const QString& path, const TExcelFieldArray& columns, const TExcelFieldArray& header,
                   const TExcelFieldArray& footer) const;
    // The file the last export wrote (empty: none).
    const QString& LastFile() const { return lastFile_; }

private:
    QWidget* owner_;
    QString lastFile_;
};

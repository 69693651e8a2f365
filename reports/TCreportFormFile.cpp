// The designer's documents: opening a file, a stream or a catalogued template, Save and
// Save as into the catalogue or a file, closing the document and the window.

#include "reports/TCreportForm.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/OneTransaction.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Database.h"
#include "reports/DesignerDialogs.h"
#include "reports/ReportStream.h"
#include "reports/TReportControl.h"
#include "reports/TSavePrintTableEditForm.h"
#include "reports/TemplateStore.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace zq::reports;

namespace {

const QString kNoReport = QStringLiteral("[无报表]");
const QString kChoice = QStringLiteral("操作选择窗口");

// A box of more buttons than the system's questions have; the button pressed, NoButton
// when the box was closed otherwise.
QMessageBox::StandardButton AskButtons(QWidget* owner, const QString& caption, const QString& text,
                                       QMessageBox::StandardButtons buttons)
{
    // Callers must take NoButton as a refusal: FileCloseClick goes on only for Ok, and AskToClose
    // sends whatever is neither Yes nor No to its default branch, which keeps the window open.
    QMessageBox box(QMessageBox::Question, caption, text, buttons, owner);
    box.setObjectName(QStringLiteral("MessageBox"));
    ExecModal(box);
    return box.clickedButton() ? box.standardButton(box.clickedButton()) : QMessageBox::NoButton;
}

// The file dialogs of the designer: the toolkit's own (so that a test answers them as any
// modal window), filters of any letter case.
void SetUpFileDialog(QFileDialog& dialog, const char* name, const QString& title)
{
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setWindowTitle(title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({QStringLiteral("Tabler Files (*.Rep)"), QStringLiteral("All Files (*)")});
    // Clearing this flag lets the pattern *.Rep also match names such as "a.rep" and "A.REP" on a
    // file system that tells letter case apart.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
}

} // namespace

// ---- opening ----

bool TCreportForm::OpenFile(const QString& fileName)
{
    // The grid loads first and the document fields change only after it succeeded, so a refused
    // file leaves Save pointing at the document that was open before.
    if (!ReportControl1->LoadFromFile(fileName))
        return false;
    fromStream_ = false;
    fromFile_ = true;
    fileName_ = fileName;
    // Forgets the stream of an earlier OpenStream, so that a later Save cannot write into it.
    stream_ = nullptr;
    saved_ = true;
    setWindowTitle(fileName);
    return true;
}

bool TCreportForm::OpenStream(QIODevice& stream)
{
    // As in OpenFile, nothing about the document changes until the grid has accepted the content.
    if (!ReportControl1->LoadFromStream(stream, 0))
        return false;
    fromFile_ = false;
    fromStream_ = true;
    // Only a guarded pointer is kept and the caller goes on owning the stream. The pointer turns
    // null when the device is destroyed, which is why SaveTemplate tests it before writing.
    stream_ = &stream;
    saved_ = true;
    return true;
}

bool TCreportForm::OpenCatalogued()
{
    // The folder wins when both a folder and a table are set. WriteCatalogued chooses in the same
    // order, and the two must agree, or a template would be saved in one place and read from the
    // other.
    if (!TemplateFolder.isEmpty()) {
        const QString path = TemplateFilePath(TemplateFolder, PrintId);
        // Only a plain identifier names a file, and only one in the folder.
        if (!IsPlainTemplateId(PrintId) || !QFileInfo(path).isFile()) {
            ShowHintBox(QStringLiteral("报表模版文件:") + path + QLatin1Char('\n') + QStringLiteral("没有找到报表模版文件"));
            return false;
        }
        // OpenFile also marks the document as one from a file and puts the path in the title. The
        // lines at the end of this method override both: catalogued_ is what SaveTemplate looks at
        // first, and the title becomes the template's name.
        if (!OpenFile(path))
            return false;
    } else {
        const std::optional<QByteArray> row =
            ReadTemplateRow(zq::Database::ByName(DatabaseName), TemplateTable, PrintId);
        if (!row) {
            ShowHintBox(QStringLiteral("数据库里没有找到报表模版文件"));
            return false;
        }
        // QBuffer works on a byte array that it does not copy and needs a non-const one, hence
        // this local copy, which is declared before the buffer so that it outlives it.
        QByteArray bytes = *row;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        if (!ReportControl1->LoadFromStream(buffer, 0))
            return false;
        // The folder branch gets this from OpenFile; here the grid was loaded directly, so it has
        // to be set by hand.
        saved_ = true;
    }
    // Reached only when one of the two branches has loaded a template; each failure above returns
    // before catalogued_ or the title is touched.
    ResetZoom();
    catalogued_ = true;
    setWindowTitle(PrintName.isEmpty() ? PrintId : PrintName);
    return true;
}

void TCreportForm::FileOpenClick()
{
    switch (PickOneOfTwo(kChoice, QStringLiteral("打开保存在数据库里的报表模板"),
                         QStringLiteral("打开保存在其它地方的报表模板"))) {
    case 1: {
        if (TemplateTable.isEmpty() && TemplateFolder.isEmpty()) {
            ShowHintBox(QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件"));
            return;
        }
        std::unique_ptr<TSavePrintTableEditForm> picker(CreateForm<TSavePrintTableEditForm>(this));
        picker->PrintIndex = PrintIndex;
        picker->PrintType = PrintType;
        picker->TemplateFolder = TemplateFolder;
        picker->TemplateTable = TemplateTable;
        picker->DatabaseName = DatabaseName;
        picker->Session = Session;
        if (ExecModal(*picker) != QDialog::Accepted)
            return;
        // The choice is copied out before the picker is destroyed, and the picker is gone before
        // OpenCatalogued may show a message of its own.
        PrintId = picker->ChosenId();
        PrintName = picker->ChosenName();
        picker.reset();
        OpenCatalogued();
        return;
    }
    case 2: {
        QFileDialog OpenDialog1(this);
        SetUpFileDialog(OpenDialog1, "OpenDialog1", QStringLiteral("打开Tabler文件"));
        OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialog1.setFileMode(QFileDialog::ExistingFile);
        if (ExecModal(OpenDialog1) != QDialog::Accepted)
            return;
        // value(0) gives an empty string for an empty list, where indexing would be out of range;
        // the next test covers both cases.
        const QString path = OpenDialog1.selectedFiles().value(0);
        if (path.isEmpty())
            return;
        // The name without folder and extension, whatever case the extension is in.
        PrintName = QFileInfo(path).completeBaseName();
        if (!OpenFile(path))
            return;
        ResetZoom();
        // OpenFile leaves catalogued_ as it was, and SaveTemplate tests that flag before
        // fromFile_. Without this line, Save after opening a loose file would still write to the
        // catalogue.
        catalogued_ = false;
        return;
    }
    default:
        return;
    }
}

// ---- saving ----

void TCreportForm::WriteCatalogued()
{
    // There is no result to return, so callers learn of a failure only through an exception:
    // SaveCatalogued then never reaches saved_ = true, and SaveAsCatalogued does not commit.
    if (!TemplateFolder.isEmpty()) {
        ReportControl1->SaveToFile(TemplateFilePath(TemplateFolder, PrintId));
        return;
    }
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    ReportControl1->SaveToStream(stream, 0);
    WriteTemplateRow(zq::Database::ByName(DatabaseName), TemplateTable, PrintId, stream.data());
}

bool TCreportForm::SaveCatalogued()
{
    // The identifier is checked before writing because WriteCatalogued may turn it into a file
    // name inside the template folder.
    if (PrintId.isEmpty() || !IsPlainTemplateId(PrintId)) {
        ShowHintBox(QStringLiteral("没有报表模板记录编号,报表模板不能保存"));
        return false;
    }
    if (TemplateTable.isEmpty() && TemplateFolder.isEmpty()) {
        ShowHintBox(QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
        return false;
    }
    WriteCatalogued();
    saved_ = true;
    return true;
}

bool TCreportForm::SaveTemplate()
{
    ReportControl1->FreeEdit();
    // The order of these tests matters. A catalogued template read from the folder has fromFile_
    // set as well, so catalogued_ must be asked first for the save to pass the checks of
    // SaveCatalogued.
    if (catalogued_)
        return SaveCatalogued();
    if (fromFile_) {
        // This is the state FileCloseClick leaves behind: a document from a file that has no name
        // yet, so the user is asked where to put it.
        if (fileName_.isEmpty())
            return SaveAs();
        ReportControl1->SaveToFile(fileName_);
        saved_ = true;
        return true;
    }
    if (fromStream_ && stream_) {
        // The page goes back where it came from; the window still asks at closing when the
        // grid was changed, as the page is not the template.
        ReportControl1->SaveToStream(*stream_, 0);
        streamWritten_ = true;
    }
    return true;
}

bool TCreportForm::SaveAs()
{
    switch (PickOneOfTwo(kChoice, QStringLiteral("将报表模板保存到数据库里"),
                         QStringLiteral("将报表模板保存到其它地方"))) {
    case 1:
        return SaveAsCatalogued();
    case 2:
        return SaveAsFile();
    default:
        return false;
    }
}

void TCreportForm::ReopenQuery(const QString& printId)
{
    // Closed first, so that the rows seen afterwards belong to the PRINT_ID given here and not to
    // the one before.
    Query.CloseQuery();
    Query.GetParams().Clear();
    Query.ParamByName(QStringLiteral("PRINT_ID")).SetAsString(printId);
    Query.OpenWithHooks();
}

bool TCreportForm::SaveAsCatalogued()
{
    // Refused before anything is written: a catalogue row without its template would be
    // listed and fail to load.
    if (TemplateTable.isEmpty() && TemplateFolder.isEmpty()) {
        ShowHintBox(QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
        return false;
    }
    TSavePrintTableForm title(this);
    if (ExecModal(title) != QDialog::Accepted) {
        ShowHintBox(QStringLiteral("报表模板没有保存到数据库里"));
        return false;
    }
    ReportControl1->FreeEdit();
    zq::Database& db = zq::Database::ByName(DatabaseName);
    // Remembers which row the query holds before anything is edited, so that a failed save can
    // reopen the query on it; empty when it holds none.
    const QString heldId = Query.Active() && !Query.IsEmpty()
                               ? Query.FieldByName(QStringLiteral("PRINT_ID")).AsString()
                               : QString();
    const QString oldName = PrintName;
    const QString oldId = PrintId;
    bool rowSaved = true;
    // Failures of the template's write are caught inside the transaction and kept here, so that
    // the old state is restored and the message shown before the exception goes on to the caller.
    std::exception_ptr failure;
    // The catalogue row and its template are written together or not at all; what the
    // query's save tells is told once the transaction is over.
    InOneTransaction(db, [&](zq::Transaction& t) {
        try {
            if (!Query.Active())
                ReopenQuery(QString());
            // An empty query means that this window holds no catalogue row yet, so one is
            // appended. Otherwise the held row is edited, and a repeated Save as renames it
            // instead of adding another.
            if (Query.IsEmpty()) {
                Query.AppendRecord();
                Query.FieldByName(QStringLiteral("PRINT_INDEX")).SetAsString(PrintIndex);
                Query.FieldByName(QStringLiteral("PRINT_TYPE")).SetAsString(PrintType);
            } else {
                Query.EditRecord();
            }
            Query.FieldByName(QStringLiteral("PRINT_NAME")).SetAsString(title.ZQEdit1->text());
            Query.FieldByName(QStringLiteral("PRINT_INDEX")).SetAsString(PrintIndex);
            Query.FieldByName(QStringLiteral("PRINT_TYPE")).SetAsString(PrintType);
            Query.SaveRecord();
        } catch (...) {
            // A refusal of the query has shown its own words; any failure ends in one text.
            rowSaved = false;
            // Takes the query out of its edit state, so that it can be reopened below.
            if (Query.Editing())
                Query.CancelRecord();
        }
        if (rowSaved) {
            PrintName = Query.FieldByName(QStringLiteral("PRINT_NAME")).AsString();
            // PRINT_ID is not assigned anywhere in this method, so it is read back from the saved
            // row. This has to happen before WriteCatalogued, which stores the template under
            // PrintId.
            PrintId = Query.FieldByName(QStringLiteral("PRINT_ID")).AsString();
            try {
                WriteCatalogued();
                // Reached only when both the row and the template were written; on every other
                // path the block ends without a commit.
                t.commit();
            } catch (...) {
                failure = std::current_exception();
            }
        }
    });
    if (!rowSaved || failure) {
        // Nothing was kept (the transaction is over): the window goes back to the row it
        // held before.
        PrintName = oldName;
        PrintId = oldId;
        Guarded(this, [&] { ReopenQuery(heldId); });
    }
    if (!rowSaved) {
        ShowHintBox(QStringLiteral("报表模板标题保存过程发生错误"));
        return false;
    }
    if (failure) {
        ShowHintBox(QStringLiteral("报表模板保存过程发生错误"));
        // A failed template write is passed on after its message, while a failed row save ends
        // above with false; callers have to expect both.
        std::rethrow_exception(failure);
    }
    saved_ = true;
    catalogued_ = true;
    setWindowTitle(PrintName);
    return true;
}

bool TCreportForm::SaveAsFile()
{
    QFileDialog SaveDialog1(this);
    SetUpFileDialog(SaveDialog1, "SaveDialog1", QStringLiteral("保存Tabler文件"));
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setFileMode(QFileDialog::AnyFile);
    SaveDialog1.setDefaultSuffix(QStringLiteral("ept"));
    if (fromFile_ && !fileName_.isEmpty())
        SaveDialog1.selectFile(fileName_);
    if (ExecModal(SaveDialog1) != QDialog::Accepted)
        return false;
    const QString path = SaveDialog1.selectedFiles().value(0);
    if (path.isEmpty())
        return false;
    ReportControl1->FreeEdit();
    ReportControl1->SaveToFile(path);
    saved_ = true;
    // Loading the file just written makes it the current document: its path becomes fileName_ and
    // the window title.
    OpenFile(path);
    ResetZoom();
    return true;
}

void TCreportForm::N29Click()
{
    SaveTemplate();
}

void TCreportForm::FileSaveClick()
{
    SaveAs();
}

// ---- closing ----

void TCreportForm::FileCloseClick()
{
    if (AskButtons(this, HintCaption, QStringLiteral("确实要关闭报表吗？"), QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // The closed state is kept as a file without a name, which makes SaveTemplate turn to SaveAs.
    // Dropping the stream keeps an emptied grid from being saved into it.
    fromStream_ = false;
    fromFile_ = true;
    fileName_.clear();
    stream_ = nullptr;
    ReportControl1->ClearSelect();
    ReportControl1->FreeEdit();
    ReportControl1->ClearAll();
    // Zeroed before UpdatePageSize, the same pair of steps the page set-up uses after a change of
    // paper.
    ReportControl1->StoredPageWidth = 0;
    ReportControl1->UpdatePageSize();
    setWindowTitle(kNoReport);
    catalogued_ = false;
    FitZoom();
}

void TCreportForm::FileExitClick()
{
    // close() ends in reject(), so the question about an unsaved document is asked there and not
    // here.
    close();
}

bool TCreportForm::AskToClose()
{
    if (saved_)
        return true;
    switch (AskButtons(this, QStringLiteral("注意"), QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: {
        // Closes only over a design that was written.
        bool written = false;
        // The flag turns true only when SaveTemplate returns true. A refusal, a cancelled Save as
        // or an exception leaves it false, and the window stays open with the design.
        Guarded(this, [&] { written = SaveTemplate(); });
        return written;
    }
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TCreportForm::reject()
{
    // Returning without calling the base keeps the window open. The query is closed only after the
    // answer is final, since a further Save as still needs its row.
    if (!AskToClose())
        return;
    Query.CloseQuery();
    TZQWindow::reject();
}

/*
 * Holds what a report needs while it runs: the template, the data sets and variables its cell
 * codes refer to, and the finished pages. Loading a template turns its texts into codes and
 * measures the lines again. Script lines register data sets and set variables, and the look-ups by
 * alias, field and name read those lists. Pages are written to memory buffers numbered from 1, and
 * loading one replaces the current page and carries its values over to the template.
 */
#include "reports/TReportRunTime.h"

#include "core/MessageHooks.h"
#include "framework/windows/TZQChild.h"
#include "platform/db/Dataset.h"
#include "platform/os/Cp936.h"
#include "platform/os/FileOps.h"
#include "reports/ReportStream.h"
#include "reports/TPreviewForm.h"
#include "reports/TReportControl.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The engine's own messages: a plain box with an OK button, under the program's name.
void PlainMessage(const QString& text)
{
    MessageRequest request;
    request.kind = MessageKind::Hint;
    request.caption = QCoreApplication::applicationName();
    request.text = text;
    request.topmost = false;
    ShowMessage(request);
}

QString WithoutBlanks(QString s)
{
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    return s;
}

// Looks only at the first TZQChild directly under the window, not deeper, and compares names
// without regard to case.
zq::Dataset* DataSetOfWindow(const QWidget* window, const QString& name)
{
    if (!window)
        return nullptr;
    const TZQChild* child = window->findChild<TZQChild*>(QString(), Qt::FindDirectChildrenOnly);
    if (!child)
        return nullptr;
    for (zq::Dataset* ds : child->DataSets())
        if (ds && ds->Name.compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

} // namespace

// Remembers the current record for the lifetime of the object. A data set that is null or closed
// gets no bookmark, and the destructor then does nothing.
TScopedRecord::TScopedRecord(zq::Dataset* dataset) : dataset_(dataset)
{
    if (dataset_ && dataset_->Active())
        bookmark_ = dataset_->GetBookmark();
}

TScopedRecord::~TScopedRecord()
{
    // The data set may have been closed or reloaded in the meantime, so the bookmark is checked
    // again before the jump.
    if (dataset_ && bookmark_ && dataset_->Active() && dataset_->BookmarkValid(bookmark_))
        dataset_->GotoBookmark(bookmark_);
}

TREPmessform::TREPmessform(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("REPmessform"));
    setWindowTitle(QStringLiteral("提示"));
    // CustomizeWindowHint with only the title hint leaves a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(237, 91);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("正在处理："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);
}

TReportRunTime::TReportRunTime(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("ReportRunTime1"));
}

TReportRunTime::~TReportRunTime()
{
    delete preview_;
    delete progress_;
    page_.FreeLines();
    cellTable_.clear();
}

TPreviewForm* TReportRunTime::PreviewWindow() const
{
    return preview_;
}

// Takes the nearest widget among the parents. Null means that windows are created without an
// owner.
QWidget* TReportRunTime::WindowOwner() const
{
    if (ApplicationOwnsWindows)
        return nullptr;
    for (QObject* o = parent(); o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o))
            return w;
    return nullptr;
}

// ---- templates ----

bool TReportRunTime::SetReportFile(const QString& fileName)
{
    // The name is kept even if loading fails. An empty name counts as success and leaves the
    // loaded template as it is.
    reportFile_ = fileName;
    return fileName.isEmpty() || LoadReportFile();
}

// Fails in two ways a caller must tell apart: a file that cannot be opened throws, while content
// of the wrong kind shows a message and returns false.
bool TReportRunTime::LoadReportFile()
{
    QFile file(reportFile_);
    if (!file.open(QIODevice::ReadOnly))
        throw zq::reports::EFOpenError(zq::FileNotOpenedText(reportFile_).toStdString());
    return ReadTemplateInto(file, 0, QStringLiteral("打开报表错误"));
}

bool TReportRunTime::LoadFromStream(QIODevice& stream, qint64 position)
{
    return ReadTemplateInto(stream, position, QStringLiteral("格式不正确..."));
}

bool TReportRunTime::ReadTemplateInto(QIODevice& stream, qint64 position, const QString& wrongMark)
{
    // Reads into a separate template first, so content with a wrong mark leaves the current one,
    // its plans and its page size untouched.
    TReportTemplate fresh;
    if (zq::reports::ReadTemplate(stream, position, fresh) == zq::reports::ReadResult::WrongMagic) {
        PlainMessage(wrongMark);
        return false;
    }
    plans_.clear();
    Template.TakeTemplate(fresh);
    PaginationWidth = Template.PageWidth;
    PaginationHeight = Template.PageHeight;
    LayoutTemplateLines();
    for (const auto& line : Template.LineList)
        for (const auto& cell : line->Cells) {
            if (cell->CellText.isEmpty())
                continue;
            const QString text = cell->Text();
            const QString code = ResolveCellCodes(text);
            // Only texts that really change are converted back to code page 936; the rest keep
            // their original bytes.
            if (code != text)
                cell->SetCellText(zq::ToCp936(code));
        }
    // The codes are shorter than the captions they stand for: the lines fit them now.
    LayoutTemplateLines();
    // Adds up the lines that appear once, meaning those without a cell beginning with #. Lines of
    // 30, 20 and 25 with a # cell in the second give 55. It must follow the second layout, which
    // settles the heights.
    FixedHeight = 0;
    for (const auto& line : Template.LineList) {
        bool detail = false;
        for (const auto& cell : line->Cells)
            detail = detail || cell->CellText.startsWith('#');
        if (!detail)
            FixedHeight += line->GetLineHeight();
    }
    return true;
}

void TReportRunTime::LayoutTemplateLines()
{
    Template.LayoutLines();
}

// ---- data sets, script, variables ----

void TReportRunTime::AddDataSet(const QString& alias, zq::Dataset* dataset)
{
    // The alias is stored in capitals. DataSetOfAlias compares exactly, so it has to be given
    // capitals too, as AliasOfCode does.
    datasets_.append(TDatasetItem{dataset, alias.toUpper()});
}

zq::Dataset* TReportRunTime::DataSetOfAlias(const QString& alias) const
{
    // Searches from the end, so of two entries with one alias the one added later is found.
    for (qsizetype i = datasets_.size() - 1; i >= 0; --i)
        if (datasets_[i].Alias == alias)
            return datasets_[i].DataSet;
    return nullptr;
}

void TReportRunTime::ClearDataSets()
{
    datasets_.clear();
}

// Takes the part between the leading @ or # and the first dot, without blanks and in capitals: "#t
// 1.qty" gives "T1". Without a dot the whole rest is the alias; without the leading sign the
// result is empty.
QString TReportRunTime::AliasOfCode(const QString& code)
{
    if (!code.startsWith(QLatin1Char('@')) && !code.startsWith(QLatin1Char('#')))
        return {};
    const QString rest = code.mid(1);
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    return WithoutBlanks(dot < 0 ? rest : rest.left(dot)).toUpper();
}

QString TReportRunTime::FieldOfCode(const QString& code)
{
    if (!code.startsWith(QLatin1Char('@')) && !code.startsWith(QLatin1Char('#')))
        return {};
    const qsizetype dot = code.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : WithoutBlanks(code.mid(dot + 1));
}

zq::Dataset* TReportRunTime::DataSetOfCode(const QString& code) const
{
    return DataSetOfAlias(AliasOfCode(code));
}

// An alias nobody registered falls back to DefaultDataSet, so null comes back only when that is
// missing as well.
zq::Field* TReportRunTime::FindField(const QString& code) const
{
    zq::Dataset* ds = DataSetOfCode(code);
    if (!ds)
        ds = DefaultDataSet;
    if (!ds)
        return nullptr;
    return &ds->FieldByName(FieldOfCode(code));
}

// Understands two forms. A bare name is looked for in the nearest widget at or above the owner and
// no further; "form.name" is looked for in the open top-level window with that object name.
zq::Dataset* TReportRunTime::FindDataSet(QObject* owner, const QString& target) const
{
    const qsizetype dot = target.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        for (QObject* o = owner; o; o = o->parent())
            if (auto* w = qobject_cast<QWidget*>(o))
                return DataSetOfWindow(w, target);
        return nullptr;
    }
    const QString form = target.left(dot);
    const QString component = target.mid(dot + 1).left(255);
    // A window about to be freed is no longer open; of two of one name the shown one.
    const QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName().compare(form, Qt::CaseInsensitive) != 0)
            continue;
        if (!found || (w->isVisible() && !found->isVisible()))
            found = w;
    }
    return DataSetOfWindow(found, component);
}

// Carries out one statement of the form KEYWORD(first,second). With apply false it only undoes the
// disabling of controls: a SETDATASET line enables them again and a SETVARVALUE line does nothing.
// Arguments are taken as written, blanks included.
void TReportRunTime::RunScriptLine(bool disableControls, bool apply, const QString& line)
{
    const qsizetype open = line.indexOf(QLatin1Char('('));
    if (open < 0)
        return;
    const QString keyword = line.left(open).toUpper();
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const qsizetype close = line.indexOf(QLatin1Char(')'));
    // In "SetVarValue(title,Stock)" the parenthesis is at 11 and the comma at 17, so 5 characters
    // from 12 give "title". The length is held at 0 for a comma or closing parenthesis that comes
    // before the opening one.
    const qsizetype firstEnd = comma >= 0 ? comma : (close >= 0 ? close : line.size());
    const QString first = line.mid(open + 1, qMax<qsizetype>(0, firstEnd - open - 1));
    QString second;
    if (comma >= 0) {
        const qsizetype end = close > comma ? close : line.size();
        second = line.mid(comma + 1, end - comma - 1);
    }
    try {
        if (keyword == QLatin1String("SETDATASET")) {
            zq::Dataset* ds = FindDataSet(parent(), second);
            if (!ds)
                return;
            if (!apply) {
                ds->EnableControls();
                return;
            }
            if (disableControls)
                ds->DisableControls();
            // A failed Open must not leave the controls disabled. They are enabled here because
            // the outer handler swallows the exception and no caller would learn of it.
            try {
                if (!ds->Active())
                    ds->Open();
            } catch (...) {
                if (disableControls)
                    ds->EnableControls();
                throw;
            }
            AddDataSet(first, ds);
        } else if (keyword == QLatin1String("SETVARVALUE")) {
            if (apply)
                SetVarValue(first, second);
        }
    } catch (...) {
        // A statement that cannot be carried out is passed over: the report runs without it.
    }
}

void TReportRunTime::RunScript(bool disableControls, bool apply)
{
    for (const QString& line : SetData)
        RunScriptLine(disableControls, apply, line);
}

// Runs the new lines at once, without disabling controls. Data sets registered earlier stay in the
// list, but a new entry with the same alias is found before them.
void TReportRunTime::AssignSetData(const QStringList& lines)
{
    SetData = lines;
    RunScript(false, true);
}

// Names are kept in capitals and an existing one is overwritten in place, so each name has one
// entry.
void TReportRunTime::SetVarValue(const QString& name, const QString& value)
{
    if (name.isEmpty())
        return;
    const QString key = name.toUpper();
    for (TVarTableItem& v : vars_)
        if (v.Name == key) {
            v.Value = value;
            return;
        }
    vars_.append(TVarTableItem{key, value});
}

// An empty optional means the name is unknown, which differs from a variable whose value is an
// empty text.
std::optional<QString> TReportRunTime::VarValue(const QString& name) const
{
    const QString key = name.toUpper();
    for (const TVarTableItem& v : vars_)
        if (v.Name == key)
            return v.Value;
    return std::nullopt;
}

// The template keeps the plain size and pagination gets the zoomed one: a width of 800 at zoom 75
// paginates at 600.
void TReportRunTime::SetPageSize(int width, int height)
{
    Template.PageWidth = width;
    Template.PageHeight = height;
    PaginationWidth = int(std::lround(double(width) * Template.Zoom / 100));
    PaginationHeight = int(std::lround(double(height) * Template.Zoom / 100));
}

// ---- page store ----

void TReportRunTime::ClearPages()
{
    pages_.clear();
}

// The buffer stays open for later reading. Its position is left behind the written page, so
// readers have to state where to start, as LoadPage does with 0.
void TReportRunTime::AppendPage(int pageNumber, int totalPages)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    WritePage(*buffer, pageNumber, totalPages);
    pages_.push_back(std::move(buffer));
}

QBuffer* TReportRunTime::PageStream(int n) const
{
    return n >= 1 && n <= PageCount() ? pages_[size_t(n - 1)].get() : nullptr;
}

// The pointers are borrowed: the page store still owns the buffers, and ClearPages makes them
// invalid.
std::vector<QBuffer*> TReportRunTime::PageStreams() const
{
    std::vector<QBuffer*> out;
    for (const auto& p : pages_)
        out.push_back(p.get());
    return out;
}

// Makes stored page n the current one. A number out of range or a wrong mark returns false before
// anything is replaced, so the previous page stays.
bool TReportRunTime::LoadPage(int n)
{
    QBuffer* stream = PageStream(n);
    if (!stream)
        return false;
    TReportTemplate fresh;
    if (zq::reports::ReadTemplate(*stream, 0, fresh) == zq::reports::ReadResult::WrongMagic) {
        PlainMessage(QStringLiteral("格式不正确..."));
        return false;
    }
    cellTable_.clear();
    page_.TakeTemplate(fresh);
    // The page's own size and values; the zoom and the tail stay the template's.
    const int zoom = Template.Zoom;
    const int tail = Template.TailLineIndex;
    Template.CopyValues(page_);
    Template.Zoom = zoom;
    Template.TailLineIndex = tail;
    PaginationWidth = page_.PageWidth;
    PaginationHeight = page_.PageHeight;
    page_.LayoutLines();
    return true;
}

// ---- cell pictures ----

bool TReportRunTime::LoadCellPicture(TReportControl* control, TReportCell* cell, const QString& fileName)
{
    if (!cell)
        return false;
    // The file is decoded before the cell is touched, so an unreadable picture leaves the old one
    // in place. The control is optional and serves only for the repaint.
    QImageReader reader(fileName);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    cell->SetPicture(image);
    cell->HasPicture = true;
    if (control)
        control->update();
    return true;
}

QImage TReportRunTime::GetCellPicture(const TReportCell* cell) const
{
    return cell ? cell->Picture() : QImage();
}

void TReportRunTime::ClearCellPicture(TReportCell* cell)
{
    if (!cell)
        return;
    // Picture and flag change together here, as they do in LoadCellPicture, so that the two do not
    // contradict each other.
    cell->ClearPicture();
    cell->HasPicture = false;
}

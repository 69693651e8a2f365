/*
 * Keeps a window's buttons and inputs in step with the state of its dataset. The object adds
 * itself to the dataset as a link; once HookStateChange has run, a state change or reset arrives
 * in DataChanged and goes on to DoStateChange. While ActiveColor is on, that pass treats the
 * inputs first, then the buttons, then narrows the buttons by the user's rights; the window's own
 * handler runs last in either case. Tags and kinds are read afresh at each pass, so a changed tag
 * counts from the next state change on.
 */
#include "core/TZQDataSource.h"

#include "platform/db/Dataset.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QVariant>

int TagOf(const QObject* object) { return object ? object->property("Tag").toInt() : 0; }
void SetTag(QObject* object, int tag)
{
    if (object) object->setProperty("Tag", tag);
}

namespace {

// The drop-down list of a combo box, a calendar's day table, the line edit of a combo box:
// pieces of another control, which that control handles, never inputs or grids of the
// window themselves.
bool isPartOfControl(const QWidget* w, const QWidget* owner)
{
    // The walk stops below the owner, so an owner that is itself a marked control does not turn
    // its children into parts. An ancestor with a non-empty "ZQKind", even "part", is enough to
    // make the widget a piece of it.
    for (const QWidget* p = w->parentWidget(); p && p != owner; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QCalendarWidget*>(p) ||
            !p->property("ZQKind").toString().isEmpty())
            return true;
    }
    return false;
}

// An explicit "ZQKind" wins over both the ancestry test and the Qt class, so a marked widget
// counts even inside another control. An empty result tells ApplyStateColours to leave the widget
// alone.
QString kindOf(const QWidget* w, const QWidget* owner)
{
    const QString k = w->property("ZQKind").toString();
    if (k == QLatin1String("part")) return {};
    if (!k.isEmpty()) return k;
    if (isPartOfControl(w, owner)) return {};
    if (qobject_cast<const QLineEdit*>(w)) return QStringLiteral("dbedit");
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)) return QStringLiteral("memo");
    if (qobject_cast<const QComboBox*>(w)) return QStringLiteral("dbcombobox");
    if (qobject_cast<const QListWidget*>(w)) return QStringLiteral("listbox");
    // Only a table is a grid; trees and other item views are left alone.
    if (qobject_cast<const QTableView*>(w)) return QStringLiteral("grid");
    return {};
}

// Line edits and text edits have a real "readOnly" property, which this sets. QComboBox has none,
// so there it is only a dynamic property and the inner line edit has to be locked as well; a combo
// box that is not editable has no such line edit.
void setReadOnly(QWidget* w, bool on)
{
    w->setProperty("readOnly", on);
    if (auto* box = qobject_cast<QComboBox*>(w))
        if (QLineEdit* e = box->lineEdit()) e->setReadOnly(on);
}

void setColours(QWidget* w, const QColor& colour, const QColor& focus)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
    w->setProperty("ExitColor", colour);
    w->setProperty("ColorOnFocus", focus);
}

void enable(QWidget* w, bool on)
{
    if (w) w->setEnabled(on);
}

} // namespace

TZQDataSource::TZQDataSource(QWidget* owner, zq::Dataset* dataset) : owner_(owner) { SetDataSet(dataset); }

// The dataset is held by a plain pointer: it must outlive this object or be detached first with
// SetDataSet(nullptr).
TZQDataSource::~TZQDataSource()
{
    if (dataset_) dataset_->RemoveLink(this);
}

void TZQDataSource::SetDataSet(zq::Dataset* dataset)
{
    // Removing the old link first also covers setting the same dataset twice: it ends up linked
    // once.
    if (dataset_) dataset_->RemoveLink(this);
    dataset_ = dataset;
    if (dataset_) dataset_->AddLink(this);
}

bool TZQDataSource::editing() const { return dataset_ && dataset_->Editing(); }

// Notifications are ignored until this has run. The first pass hands the window's handler a null
// sender; later ones, coming from DataChanged, hand it this object.
void TZQDataSource::HookStateChange()
{
    hooked_ = true;
    DoStateChange(nullptr);
}

void TZQDataSource::DataChanged(zq::Dataset&, zq::DataChange change, int)
{
    if (!hooked_) return;
    if (change == zq::DataChange::StateChanged || change == zq::DataChange::Reset) DoStateChange(this);
}

void TZQDataSource::DoStateChange(TZQDataSource* sender)
{
    // TZQQuery turns ActiveColor off around its internal edits; the controls then keep their look,
    // while OnStateChange below still runs.
    if (ActiveColor) {
        ApplyStateColours();
        const bool ed = editing();
        for (QWidget* b : {Button_Save.data(), Button_Cancel.data(), ButtonSave.data(), ButtonCancel.data()}) enable(b, ed);
        for (QWidget* b : {Button_Add.data(), Button_New.data(), Button_Edit.data(), Button_Delete.data(), Button_Find.data(),
                           Button_Print.data(), Button_Check.data(), Button_Close.data(), Button_Prior.data(),
                           Button_Next.data(), Button_First.data(), Button_Last.data(), ButtonNew.data(), ButtonAdd.data(),
                           ButtonEdit.data(), ButtonPrint.data(), ButtonCheck.data(), ButtonDelete.data(),
                           ButtonFind.data(), ButtonOther.data(), ButtonPrior.data(), ButtonNext.data(),
                           ButtonFirst.data(), ButtonLast.data(), SpeedButton1.data(), SpeedButton2.data(),
                           SpeedButton3.data(), SpeedButton4.data(), SpeedButton5.data()})
            enable(b, !ed);
        // Must follow the two loops, which enable buttons by state without looking at the rights.
        ApplyRights();
    }
    if (OnStateChange) OnStateChange(sender);
}

// Only takes away: a button that the state switched off stays off even when the right is granted.
void TZQDataSource::ApplyRights()
{
    auto keep = [](QWidget* b, bool right) {
        if (b) b->setEnabled(b->isEnabled() && right);
    };
    for (QWidget* b : {ButtonNew.data(), ButtonAdd.data(), Button_Add.data(), Button_New.data()}) keep(b, RightAdd);
    for (QWidget* b : {ButtonEdit.data(), Button_Edit.data()}) keep(b, RightEdit);
    for (QWidget* b : {ButtonPrint.data(), Button_Print.data()}) keep(b, RightPrint);
    for (QWidget* b : {ButtonCheck.data(), Button_Check.data()}) keep(b, RightCheck);
    for (QWidget* b : {ButtonDelete.data(), Button_Delete.data()}) keep(b, RightDelete);
}

// Unlike ApplyRights, sets the buttons from the rights alone, whatever the dataset's state.
void TZQDataSource::SetRightButtons()
{
    for (QWidget* b : {ButtonNew.data(), ButtonAdd.data(), Button_Add.data(), Button_New.data()}) enable(b, RightAdd);
    for (QWidget* b : {ButtonEdit.data(), Button_Edit.data()}) enable(b, RightEdit);
    for (QWidget* b : {ButtonPrint.data(), Button_Print.data()}) enable(b, RightPrint);
    for (QWidget* b : {ButtonCheck.data(), Button_Check.data()}) enable(b, RightCheck);
    for (QWidget* b : {ButtonDelete.data(), Button_Delete.data()}) enable(b, RightDelete);
}

void TZQDataSource::ApplyStateColours()
{
    if (!owner_) return;
    const bool ed = editing();
    const bool browsing = !ed;
    const QColor colour = ed ? EditColor : BrowseColor;
    // While browsing, the focus colour equals the resting colour, so entering an input does not
    // make it look editable.
    const QColor focus = ed ? ColorOnFocus : BrowseColor;
    const bool locked = browsing;
    // The master flag wins when both are set.
    const bool masterMode = IS_MASTER_CHANGE;
    const bool detailMode = !IS_MASTER_CHANGE && IS_DETAIL_CHANGE;

    for (QWidget* w : owner_->findChildren<QWidget*>()) {
        // A window opened from this one (a picker, a card kept by it) has inputs of its own.
        if (w->window() != owner_->window()) continue;
        const QString kind = kindOf(w, owner_);
        if (kind.isEmpty()) continue;
        const int tag = TagOf(w);
        if (kind == QLatin1String("grid")) {
            // Tag 1 keeps a grid usable during editing.
            if (tag != 1) w->setEnabled(browsing);
            continue;
        }
        // The code is the tag without the detail offset: in detail mode tag 502 becomes code 2,
        // while in master mode the same widget is skipped.
        int code = tag;
        if (masterMode) {
            if (tag >= 500) continue;
        } else if (detailMode) {
            if (tag < 500) continue;
            code = tag - 500;
        } else {
            if (tag == 30 || tag == 5) {
                w->setEnabled(browsing);
                continue;
            }
            if (tag == 100) continue;
        }

        // Codes 3 and 4 never open for input. A "dbedit" also leaves the Tab order, since it takes
        // focus by click only; other kinds are not touched.
        if (code == 3 || code == 4) {
            if (kind == QLatin1String("dbedit")) {
                setReadOnly(w, true);
                w->setFocusPolicy(Qt::ClickFocus);
            }
            continue;
        }
        if (kind == QLatin1String("edit") || kind == QLatin1String("dbedit") || kind == QLatin1String("dbcombobox") ||
            kind == QLatin1String("memo")) {
            // Code 2 stays read-only during editing too, but still follows the colours.
            setReadOnly(w, locked || code == 2);
            setColours(w, colour, focus);
        } else if (kind == QLatin1String("comboedit") || kind == QLatin1String("dbcomboedit")) {
            if (code == 5 && masterMode) continue;
            setReadOnly(w, locked || code == 2 || code == 7);
            setColours(w, colour, focus);
            // For codes 6 and 7 the drop button works the other way round: on while browsing, off
            // while editing.
            w->setProperty("ButtonEnabled", (code == 6 || code == 7) ? browsing : ed);
        } else if (kind == QLatin1String("lcomboedit") || kind == QLatin1String("ldbcomboedit")) {
            if (code == 5 && masterMode) continue;
            setReadOnly(w, locked || code == 2 || code == 7);
            setColours(w, colour, focus);
        } else if (kind == QLatin1String("lookup")) {
            // These lookups stay open for choice in both states.
            const bool never = code == 2 || (tag == 200 && !detailMode);
            setReadOnly(w, never ? false : locked);
            setColours(w, colour, focus);
        } else if (kind == QLatin1String("listbox") || kind == QLatin1String("combobox")) {
            // List boxes are disabled rather than locked, and serve browsing: they go off during
            // editing unless their code is 2.
            w->setEnabled(code == 2 ? true : browsing);
            setColours(w, colour, focus);
        }
    }
}

#include "framework/inputs/FieldLink.h"

#include "core/ExceptionHandler.h"
#include "core/MessageBoxes.h"
#include "framework/dialogs/DateFormat.h"
#include "framework/inputs/InputCaption.h"
#include "platform/db/Dataset.h"

#include <QLocale>
#include <QWidget>

FieldLink::FieldLink(FieldLinkTarget& edit) : edit_(edit) {}

FieldLink::~FieldLink()
{
    if (ds_) ds_->RemoveLink(this);
}

void FieldLink::SetDataSet(zq::Dataset* ds)
{
    if (ds == ds_) return;
    if (ds_) ds_->RemoveLink(this);
    ds_ = ds;
    if (ds_) ds_->AddLink(this);
    publish();
    load();
}

void FieldLink::SetDataField(const QString& name)
{
    fieldName_ = name;
    publish();
    load();
}

void FieldLink::publish()
{
    // The binding shows on the control, so that a query whose field check fails can find
    // the input of that field and give it the focus.
    auto* control = dynamic_cast<QWidget*>(&edit_);
    if (!control) return;
    control->setProperty("DataField", fieldName_);
    control->setProperty("DataSet", QVariant::fromValue(static_cast<void*>(ds_)));
}

zq::Field* FieldLink::GetField() const
{
    if (!ds_ || !ds_->Active() || fieldName_.isEmpty()) return nullptr;
    return ds_->FindField(fieldName_);
}

void FieldLink::SetReadOnly(bool on)
{
    readOnly_ = on;
    updateReadOnly();
}

bool FieldLink::BeforeModify()
{
    zq::Field* f = GetField();
    if (!f || readOnly_ || f->ReadOnly) return false;
    if (ds_->Editing()) return true;
    try {
        ds_->Edit();
    } catch (const zq::EAbort&) {
        return false; // the refusal has been shown already
    } catch (const zq::DbError&) {
        // The database's refusal (a read of the edit's guard, a lost server) in the clerk's
        // words, as the application's handler tells every one, not the driver's text.
        HandleAppException(nullptr, std::current_exception());
        return false;
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromStdString(e.what()));
        return false;
    }
    return ds_->Editing();
}

bool FieldLink::AcceptsChar(QChar c) const
{
    const zq::Field* f = GetField();
    if (!f) return false;
    const char16_t u = c.unicode();
    const bool digitOrSign = (u >= '0' && u <= '9') || u == '+' || u == '-';
    switch (f->DataType()) {
    case zq::FieldType::Integer:
        return digitOrSign;
    case zq::FieldType::Float:
    case zq::FieldType::Numeric:
        return digitOrSign || u == 'E' || u == 'e' || c == QLocale().decimalPoint().at(0);
    default:
        return true;
    }
}

bool FieldLink::HandleEscape()
{
    // Only typing not yet written is undone here; an Escape with nothing to undo goes on
    // to the window (its cancel button, the controller's keys).
    if (!modified_) return false;
    load();
    edit_.SelectLinkText();
    return true;
}

void FieldLink::TextEdited()
{
    if (ds_ && GetField() && !ds_->Editing() && !BeforeModify()) {
        load();
        return;
    }
    modified_ = true;
}

void FieldLink::WriteOnLeave()
{
    zq::Field* f = GetField();
    if (!f || !modified_) return;
    if (!ds_->Editing() && !BeforeModify()) zq::Abort();
    QString text = edit_.LinkText();
    // The field reads only full years; what the user typed is read under the system's
    // date format first, so that "30-1-5" is the 5th of January 2030.
    if (f->DataType() == zq::FieldType::Date || f->DataType() == zq::FieldType::DateTime) text = StoredDateText(text);
    try {
        f->SetAsString(text);
    } catch (const zq::ConvertError& e) {
        // The field knows the value, the window knows the input: the clerk reads both.
        const auto* control = dynamic_cast<const QWidget*>(&edit_);
        throw control ? e.WithCaption(InputCaption(*control, f)) : e;
    }
    modified_ = false;
    load(); // the stored form of what was typed ("2006/1/31" is shown as "2006-01-31")
}

void FieldLink::DataChanged(zq::Dataset&, zq::DataChange change, int)
{
    switch (change) {
    case zq::DataChange::RecordChanged: {
        // Another field of the row changed: typing in this input stays.
        const zq::Field* f = GetField();
        if (f && f->AsString() == loaded_) return;
        load();
        return;
    }
    case zq::DataChange::StateChanged:
        if (!ds_->Editing()) load();
        updateReadOnly();
        return;
    case zq::DataChange::RowAboutToInsert:
    case zq::DataChange::RowAboutToRemove:
        return;
    default:
        load();
        return;
    }
}

void FieldLink::load()
{
    const zq::Field* f = GetField();
    loaded_ = f ? f->AsString() : QString();
    modified_ = false;
    bindMaxLength();
    if (edit_.LinkText() != loaded_) edit_.SetLinkText(loaded_);
    if (f) {
        const bool number = f->DataType() == zq::FieldType::Integer || f->DataType() == zq::FieldType::Float
            || f->DataType() == zq::FieldType::Numeric;
        edit_.SetLinkAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    updateReadOnly();
}

void FieldLink::bindMaxLength()
{
    const zq::Field* f = GetField();
    const int size = f && f->DataType() == zq::FieldType::String ? f->Size() : 0;
    if (boundMaxLength_ != 0 && edit_.LinkMaxLength() == boundMaxLength_ && boundMaxLength_ != size) {
        edit_.SetLinkMaxLength(0);
        boundMaxLength_ = 0;
    }
    if (size > 0 && edit_.LinkMaxLength() == 0) {
        edit_.SetLinkMaxLength(size);
        boundMaxLength_ = size;
    }
}

void FieldLink::updateReadOnly()
{
    const zq::Field* f = GetField();
    edit_.SetLinkReadOnly(!f || readOnly_ || f->ReadOnly);
}

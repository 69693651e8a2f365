// The fee catalogue's windows in the window registry: the shell's menu opens the registers,
// other modules borrow the pickers.
#include "fees/TChargeItemForm.h"
#include "fees/TChargeTypeForm.h"
#include "fees/TDecimalForm.h"
#include "fees/TSelectChargeItemEditForm.h"
#include "fees/TSelectChargeTypeForm.h"
#include "platform/db/Dataset.h"
#include "framework/windows/WindowRegistry.h"

#include <QPointer>

namespace {

// The category picker as other modules hold it.
class ChargeTypePicker : public TTreePicker {
public:
    explicit ChargeTypePicker(QWidget* owner) : form_(CreateForm<TSelectChargeTypeForm>(owner)) {}
    // The window also has an owner that may destroy it first. QPointer is then null and the delete
    // does nothing, where a plain pointer would free the window twice.
    ~ChargeTypePicker() override { delete form_.data(); }
    // Needs the window alive: once its owner has destroyed it, form_ is null and neither this nor
    // the Selected methods may be called.
    QDialog& Window() override { return *form_; }
    QString SelectedCode() const override { return form_->SelectedId; }
    QString SelectedName() const override { return form_->SelectedName; }
    int SelectedLevel() const override { return form_->SelectedLevel(); }

private:
    QPointer<TSelectChargeTypeForm> form_;
};

// The item picker as other modules hold it: they read the chosen row's columns.
class ChargeItemPicker : public TRowPicker {
public:
    explicit ChargeItemPicker(QWidget* owner) : form_(CreateForm<TSelectChargeItemEditForm>(owner)) {}
    ~ChargeItemPicker() override { delete form_.data(); }
    QDialog& Window() override { return *form_; }
    QString ChosenText(const QString& column) const override
    {
        // Reads the row the picker's query stands on at the time of the call. A closed or empty
        // list, or a column the query lacks, gives an empty string, which the caller cannot tell
        // from an empty value.
        const zq::Field* f = form_->Query.Active() && !form_->Query.IsEmpty() ? form_->Query.FindField(column) : nullptr;
        return f ? f->AsString() : QString();
    }

private:
    QPointer<TSelectChargeItemEditForm> form_;
};

// The registrars are constants at namespace scope, so the names are registered as the program's
// statics are initialised; a window is made only when its function is called, under the owner in
// the context.
const ModuleRegistrar chargeTypeForm(QStringLiteral("ChargeTypeForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TChargeTypeForm>(c.Owner);
});

const ModulePickerRegistrar chargeTypePicker(QStringLiteral("SelectChargeTypeForm"),
                                             [](const TWindowContext& c) -> std::unique_ptr<TModulePicker> {
                                                 // The caller owns the holder, and letting it go
                                                 // deletes the window with it.
                                                 return std::make_unique<ChargeTypePicker>(c.Owner);
                                             });

const ModuleRegistrar chargeItemForm(QStringLiteral("ChargeItemForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TChargeItemForm>(c.Owner);
});

const ModuleRegistrar decimalForm(QStringLiteral("DecimalForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TDecimalForm>(c.Owner);
});

// The chosen row lives in the form's own query, so a borrower must read its columns through
// ChosenText before it releases the holder.
const ModulePickerRegistrar chargeItemPicker(QStringLiteral("SelectChargeItemEditForm"),
                                             [](const TWindowContext& c) -> std::unique_ptr<TModulePicker> {
                                                 return std::make_unique<ChargeItemPicker>(c.Owner);
                                             });

} // namespace

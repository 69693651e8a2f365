/*
 * Turns a record-card descriptor into entries of the window registry: up to two module windows and
 * one modal list. The lambdas capture the function pointer rather than the descriptor, and call it
 * again each time a window is made. TRecordCardRegistrar does the registration in its constructor
 * and keeps the result in Registered.
 */
#include "recordcard/RecordCardModule.h"

#include "framework/windows/WindowRegistry.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectRecordCardForm.h"

#include <QDebug>

bool RegisterRecordCardWindows(const TRecordCardDescriptor& (*descriptor)())
{
    if (!descriptor) return false;
    const TRecordCardDescriptor& d = descriptor();
    bool ok = true;
    // Each registration stands left of "&& ok", so a refused name makes the result false but the
    // windows after it are still registered.
    if (d.HasRegisterWindow)
        ok = RegisterModuleWindow(d.RegisterName(), [descriptor](const TWindowContext& c) -> QWidget* {
                 return MakeRecordRegister(descriptor(), c.Owner);
             }) && ok;
    if (d.HasStatisticsWindow)
        ok = RegisterModuleWindow(d.StatisticsName(), [descriptor](const TWindowContext& c) -> QWidget* {
                 return MakeRecordStatistics(descriptor(), c.Owner);
             }) && ok;
    if (d.HasOwnerList) {
        TModalWindow list;
        list.Create = [descriptor](const TWindowContext& c) -> QDialog* {
            std::unique_ptr<TSelectRecordCardForm> form = MakeRecordList(descriptor(), TRecordListKind::OwnerList, c.Owner);
            form->RoomDataSet = c.RoomDataSet ? c.RoomDataSet : c.DataSet;
            form->Rights = c.Rights;
            form->OwnerPrintFields = c.PrintFields;
            // Ownership passes to the caller here; until then the unique_ptr holds the form.
            return form.release();
        };
        ok = RegisterModalWindow(d.OwnerListName(), std::move(list)) && ok;
    }
    return ok;
}

TRecordCardRegistrar::TRecordCardRegistrar(const TRecordCardDescriptor& (*descriptor)())
    : Registered(RegisterRecordCardWindows(descriptor))
{
    if (!Registered) qWarning() << "record-card windows registered twice";
}

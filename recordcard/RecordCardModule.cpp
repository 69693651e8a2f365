#include "recordcard/RecordCardModule.h"

#include "framework/windows/WindowRegistry.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectRecordCardForm.h"

#include <QDebug>

bool RegisterRecordCardWindows(const TRecordCardDescriptor& (*descriptor)())
{
    if (!descriptor) return false;
    const TRecordCardDescriptor& d = descriptor();
    bool ok = RegisterModuleWindow(d.RegisterName(), [descriptor](const TWindowContext& c) -> QWidget* {
        return CreateForm<TRecordCardRegisterForm>(descriptor(), c.Owner);
    });
    if (d.HasStatisticsWindow)
        ok = RegisterModuleWindow(d.StatisticsName(), [descriptor](const TWindowContext& c) -> QWidget* {
                 return CreateForm<TRecordCardQueryForm>(descriptor(), c.Owner);
             }) && ok;
    TModalWindow list;
    list.Create = [descriptor](const TWindowContext& c) -> QDialog* {
        auto* form = CreateForm<TSelectRecordCardForm>(descriptor(), TRecordListKind::OwnerList, c.Owner);
        form->RoomDataSet = c.RoomDataSet ? c.RoomDataSet : c.DataSet;
        form->Rights = c.Rights;
        return form;
    };
    ok = RegisterModalWindow(d.OwnerListName(), std::move(list)) && ok;
    return ok;
}

TRecordCardRegistrar::TRecordCardRegistrar(const TRecordCardDescriptor& (*descriptor)())
    : Registered(RegisterRecordCardWindows(descriptor))
{
    if (!Registered) qWarning() << "record-card windows registered twice";
}

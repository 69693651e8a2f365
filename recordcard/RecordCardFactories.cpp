/*
 * Picks, for each window a module can open, between the maker the module put into its descriptor
 * and the engine's own class. The matching std::function is tested first, because calling an empty
 * one throws std::bad_function_call; when it is empty, CreateForm builds the engine's class.
 * Cards, set-up windows and lists come back in a unique_ptr that deletes them, the register and
 * statistics windows as raw pointers.
 */
#include "recordcard/RecordCardFactories.h"

#include "recordcard/RecordCardDescriptor.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"

std::unique_ptr<TEditRecordCardForm> MakeRecordCard(const TRecordCardDescriptor& d, QWidget* parent)
{
    if (d.Factories.Card) return std::unique_ptr<TEditRecordCardForm>(d.Factories.Card(d, parent));
    return std::unique_ptr<TEditRecordCardForm>(CreateForm<TEditRecordCardForm>(d, parent));
}

std::unique_ptr<TSetRecordCardFieldForm> MakeFieldSetup(const TRecordCardDescriptor& d, QWidget* parent)
{
    if (d.Factories.FieldSetup) return std::unique_ptr<TSetRecordCardFieldForm>(d.Factories.FieldSetup(d, parent));
    return std::unique_ptr<TSetRecordCardFieldForm>(CreateForm<TSetRecordCardFieldForm>(d, parent));
}

std::unique_ptr<TSelectRecordCardForm> MakeRecordList(const TRecordCardDescriptor& d, TRecordListKind kind,
                                                      QWidget* parent)
{
    // Only StatisticsList picks the statistics factory; any other kind falls to OwnerList's. Both
    // members have the same type, so the reference binds to the chosen one without copying it.
    const auto& factory = kind == TRecordListKind::StatisticsList ? d.Factories.StatisticsList : d.Factories.OwnerList;
    if (factory) return std::unique_ptr<TSelectRecordCardForm>(factory(d, kind, parent));
    return std::unique_ptr<TSelectRecordCardForm>(CreateForm<TSelectRecordCardForm>(d, kind, parent));
}

std::unique_ptr<TSelectAttachmentForm> MakeAttachmentList(const TRecordCardDescriptor& d,
                                                          const TAttachmentDescriptor& store, QWidget* parent)
{
    // Both makers get the store, not the descriptor; `d` serves here only to find the factory.
    if (d.Factories.Attachments)
        return std::unique_ptr<TSelectAttachmentForm>(d.Factories.Attachments(store, parent));
    return std::unique_ptr<TSelectAttachmentForm>(CreateForm<TSelectAttachmentForm>(store, parent));
}

TRecordCardRegisterForm* MakeRecordRegister(const TRecordCardDescriptor& d, QWidget* parent)
{
    if (d.Factories.Register) return d.Factories.Register(d, parent);
    return CreateForm<TRecordCardRegisterForm>(d, parent);
}

TRecordCardQueryForm* MakeRecordStatistics(const TRecordCardDescriptor& d, QWidget* parent)
{
    if (d.Factories.Statistics) return d.Factories.Statistics(d, parent);
    return CreateForm<TRecordCardQueryForm>(d, parent);
}

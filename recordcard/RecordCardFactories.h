#pragma once

#include <functional>
#include <memory>

class QWidget;
class TEditRecordCardForm;
class TRecordCardQueryForm;
class TRecordCardRegisterForm;
class TSelectAttachmentForm;
class TSelectRecordCardForm;
class TSetRecordCardFieldForm;
struct TAttachmentDescriptor;
struct TRecordCardDescriptor;
enum class TRecordListKind;

// The windows the engine opens for a module, made by the module where it has a subclass
// of its own: the register's and the lists' card, the field set-up window of "设置", the
// lists (the per-owner list the room register opens, the list behind a statistics row),
// the document and picture lists, and the register and statistics windows the module's
// registration puts into the window registry. Each factory returns a window whose
// FormCreate has run (CreateForm), owned by the caller. An empty factory stands for the
// engine's own class.
//
//   d.Factories.Card = RecordCardFactory<TEditClientDemandForm>();
struct TRecordCardFactories {
    std::function<TEditRecordCardForm*(const TRecordCardDescriptor&, QWidget* parent)> Card;
    std::function<TSetRecordCardFieldForm*(const TRecordCardDescriptor&, QWidget* parent)> FieldSetup;
    // The per-owner list (kind OwnerList) and the list behind a statistics row
    // (StatisticsList); both take the kind they are made for.
    std::function<TSelectRecordCardForm*(const TRecordCardDescriptor&, TRecordListKind, QWidget* parent)> OwnerList;
    std::function<TSelectRecordCardForm*(const TRecordCardDescriptor&, TRecordListKind, QWidget* parent)> StatisticsList;
    // The store says which list: documents or pictures.
    std::function<TSelectAttachmentForm*(const TAttachmentDescriptor& store, QWidget* parent)> Attachments;
    std::function<TRecordCardRegisterForm*(const TRecordCardDescriptor&, QWidget* parent)> Register;
    std::function<TRecordCardQueryForm*(const TRecordCardDescriptor&, QWidget* parent)> Statistics;
};

// The windows as the module's factories make them (the engine's classes where a factory is
// empty), created and owned by the caller. `d` must outlive the window.
std::unique_ptr<TEditRecordCardForm> MakeRecordCard(const TRecordCardDescriptor& d, QWidget* parent);
std::unique_ptr<TSetRecordCardFieldForm> MakeFieldSetup(const TRecordCardDescriptor& d, QWidget* parent);
std::unique_ptr<TSelectRecordCardForm> MakeRecordList(const TRecordCardDescriptor& d, TRecordListKind kind,
                                                      QWidget* parent);
// The store must outlive the list too (the list keeps a copy; its title function may
// read the descriptor).
std::unique_ptr<TSelectAttachmentForm> MakeAttachmentList(const TRecordCardDescriptor& d,
                                                          const TAttachmentDescriptor& store, QWidget* parent);
TRecordCardRegisterForm* MakeRecordRegister(const TRecordCardDescriptor& d, QWidget* parent);
TRecordCardQueryForm* MakeRecordStatistics(const TRecordCardDescriptor& d, QWidget* parent);

// A factory of a module's subclass: `T` is constructed with the factory's arguments
// (descriptor or store, the list kind where there is one, the parent) and created.
template <class T>
auto RecordCardFactory()
{
    return [](const auto&... args) -> T* {
        T* form = new T(args...);
        form->Create();
        return form;
    };
}

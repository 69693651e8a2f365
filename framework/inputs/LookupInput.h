#pragma once

#include "framework/inputs/FieldLink.h"
#include "framework/inputs/LookupList.h"
#include "framework/inputs/TZQInput.h"

#include <QString>

// The key the bound field holds (empty: unbound, closed or unknown field).
QString BoundKey(const FieldLink& link);
// Writes a lookup box's pick to its field at once, as the user's edit of it: an abort is
// silent, any other failure is shown; the box then shows what the field holds.
void WritePick(FieldLink& link, FieldLinkTarget& box);

// What both lookup boxes add to their Qt list widget: the binding to one field of the
// bound dataset, the list of a second dataset (ListSource) whose KeyField the field takes
// and whose ListField is shown, the filling of the widget from that list, and the pick.
// The box says which of its entries is current (LinkText, SetLinkText); while loading_ is
// set, a change of the current entry is the box's own and no pick.
template <class Base>
class LookupInput : public TZQInput<Base>, public FieldLinkTarget {
public:
    explicit LookupInput(QWidget* parent = nullptr) : TZQInput<Base>(parent), link_(*this), list_([this] { fill(); })
    {
    }

    zq::Dataset* DataSet() const { return link_.DataSet(); }
    void SetDataSet(zq::Dataset* ds) { link_.SetDataSet(ds); }
    const QString& DataField() const { return link_.DataField(); }
    void SetDataField(const QString& name) { link_.SetDataField(name); }
    zq::Field* GetField() const { return link_.GetField(); }
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool on) { link_.SetReadOnly(on); }

    zq::Dataset* ListSource() const { return list_.ListSource(); }
    void SetListSource(zq::Dataset* ds) { list_.SetListSource(ds); }
    const QString& KeyField() const { return list_.KeyField(); }
    void SetKeyField(const QString& name) { list_.SetKeyField(name); }
    const QString& ListField() const { return list_.ListField(); }
    void SetListField(const QString& name) { list_.SetListField(name); }
    // The key of the entry shown as current (empty: none).
    QString KeyValue() const { return LinkText(); }

    // FieldLinkTarget
    void SetLinkReadOnly(bool) override {}

protected:
    // The key of the entry at `index` (empty when there is none).
    QString keyAt(int index) const
    {
        return index >= 0 && index < int(list_.Rows().size()) ? list_.Rows()[size_t(index)].key : QString();
    }

    void fill()
    {
        loading_ = true;
        this->clear();
        for (const LookupList::Row& r : list_.Rows()) this->addItem(r.text);
        loading_ = false;
        SetLinkText(BoundKey(link_));
    }

    void picked()
    {
        if (loading_) return;
        WritePick(link_, *this);
    }

    FieldLink link_;
    LookupList list_;
    bool loading_ = false;
};

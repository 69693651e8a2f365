/*
 * Holds a copy of the key and shown text of the source's rows, rebuilt whole when the source, a
 * field name or the data changes. Each rebuild ends in the callback, through which the owner
 * refills its widget from the rows.
 */
#include "framework/inputs/LookupList.h"

#include "platform/db/Dataset.h"

LookupList::LookupList(std::function<void()> changed) : changed_(std::move(changed)) {}

LookupList::~LookupList()
{
    // The dataset keeps a pointer to this link, so it must still exist here or have been unbound
    // before.
    if (ds_) ds_->RemoveLink(this);
}

void LookupList::SetListSource(zq::Dataset* ds)
{
    if (ds == ds_) return;
    if (ds_) ds_->RemoveLink(this);
    ds_ = ds;
    if (ds_) ds_->AddLink(this);
    reload();
}

void LookupList::SetKeyField(const QString& name)
{
    keyField_ = name;
    reload();
}

void LookupList::SetListField(const QString& name)
{
    listField_ = name;
    reload();
}

int LookupList::IndexOfKey(const QString& key) const
{
    // An empty key means no entry, even if a row has an empty key; among duplicates the first row
    // wins.
    if (key.isEmpty()) return -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].key == key) return int(i);
    return -1;
}

void LookupList::DataChanged(zq::Dataset&, zq::DataChange change, int)
{
    // Moving through the list changes nothing it shows; edits of its rows, opening and
    // closing do.
    switch (change) {
    case zq::DataChange::Scrolled:
    case zq::DataChange::StateChanged:
    case zq::DataChange::RowAboutToInsert:
    case zq::DataChange::RowAboutToRemove:
        return;
    default:
        reload();
    }
}

void LookupList::reload()
{
    rows_.clear();
    const zq::Field* key = ds_ && ds_->Active() && !keyField_.isEmpty() ? ds_->FindField(keyField_) : nullptr;
    // Only the first name of a list counts: "name;code" shows "name". Without one, the key itself
    // is shown.
    const QString shown = listField_.section(u';', 0, 0).trimmed();
    const zq::Field* text = key ? ds_->FindField(shown.isEmpty() ? keyField_ : shown) : nullptr;
    if (key && text) {
        rows_.reserve(size_t(ds_->RecordCount()));
        for (int r = 0; r < ds_->RecordCount(); ++r) rows_.push_back({ds_->CellText(r, *key), ds_->CellText(r, *text)});
    }
    // Also called when the rows stay empty, so that a closed source or unknown field clears the
    // owner's old entries.
    if (changed_) changed_();
}

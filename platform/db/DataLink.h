#pragma once

namespace zq {

class Dataset;

enum class DataChange {
    Reset,            // structure or all rows changed (open, close, EnableControls)
    RowAboutToInsert, // row index: where the row will stand
    RowInserted,
    RowAboutToRemove, // row index: the row going away
    RowRemoved,
    RecordChanged,    // row index: its values changed
    Scrolled,         // row index: the new current row
    StateChanged,
};

// An observer of a dataset: grids, inputs and data sources. While the dataset's controls
// are disabled a link hears nothing; EnableControls sends one Reset.
class DataLink {
public:
    virtual ~DataLink() = default;
    virtual void DataChanged(Dataset& ds, DataChange change, int row) = 0;
    // While the controls are disabled, just before the first change of rows or fields that
    // the links will not hear of (a close, a reopen, a row added or removed): the dataset
    // still holds what the links last heard of, for a view that goes on showing it until
    // the controls are enabled again. Called once per disabled spell.
    virtual void RowsAboutToChangeUnseen(Dataset&) {}
};

} // namespace zq

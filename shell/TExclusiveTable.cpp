#include "shell/TExclusiveTable.h"

#include "platform/db/Database.h"
#include "platform/db/TableUtils.h"

TExclusiveTable::TExclusiveTable(zq::Database& database) : db_(database) {}

TExclusiveTable::~TExclusiveTable()
{
    try {
        Close();
    } catch (...) {
    }
}

void TExclusiveTable::Open()
{
    if (active_) return;
    zq::TableUtils::BeginExclusive(db_, TableName);
    active_ = true;
}

void TExclusiveTable::Close()
{
    if (!active_) return;
    active_ = false;
    // Nothing is written through the table: ending its transaction only releases it.
    db_.Rollback();
}

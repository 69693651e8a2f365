#pragma once

#include "core/ColumnRules.h"

#include <QString>
#include <QStringList>

class QWidget;
class TZQDBEdit;
namespace zq {
class Dataset;
}

// The pieces the fee windows build their column, check and insert rules from, beside the
// record-card engine's FixedValueRule and RecordEditRules.

// A column rule: kind "C", "N" or "D"; a hidden column is left out of the grid.
TFieldsData FeeColumn(const QString& field, const QString& caption, const QString& kind = QStringLiteral("C"),
                      bool visible = true);
// A uniqueness check over the fields (all text unless `kinds` says otherwise, one letter a
// field): a save finding another row with the same values is refused with the message.
TCheckData FeeUniqueCheck(const QString& table, const QStringList& fields, const QString& message,
                          const QString& kinds = {});
// The record identifier: the prefix letter and the time stamp "yymmddhhnnss".
TInsertData FeeStamp(const QString& field, const QString& prefix);
// The next number of the field among the rows that meet `condition` (":NAME" parameters
// bound from `params`): `length` digits after the prefix, or the plain highest plus one.
TInsertData FeeCounter(const QString& field, const QString& condition = {}, const zq::Params& params = {},
                       int length = 0, const QString& prefix = {});
// CREATE_NAME and CREATE_DATE of a new row: the current user and the working date (the
// edit rules are the record-card engine's RecordEditRules).
std::vector<TInsertData> FeeCreatedBy();

// A data-aware edit of the field, named and tagged (Tag 2: always read-only), taking at
// most `maxLength` CP936 bytes when given.
TZQDBEdit* FeeEdit(QWidget* parent, const char* name, zq::Dataset* dataset, const QString& field, int tag = 0,
                   int maxLength = 0);

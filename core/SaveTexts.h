#pragma once

#include <QString>

// What a query's save tells the clerk when its write fails; a batch that writes its rows
// itself tells the same.
inline const QString SaveErrorText = QStringLiteral("数据保存过程发生错误");
inline const QString DuplicateKeyText = QStringLiteral("数据库主键重复");
inline const QString IndexBrokenText = QStringLiteral("数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引");

#pragma once

#include <QString>

class TZQQuery;

// Reloads the query with `sql` (closed first, opened with its hooks) behind the busy
// window "正在读取数据，请稍候.....", then tells how many rows it found ("共找到 n 个符合
// 条件的纪录", or "没有找到符合条件的纪录"). The SQL text is the caller's, values bound or
// escaped by it. A failure to open throws after the busy window and the wait cursor are
// gone.
void SearchWithProgress(TZQQuery& query, const QString& sql);

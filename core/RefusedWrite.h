#pragma once

#include <QString>

#include <exception>
#include <vector>

namespace zq {
class Database;
}

// A value a write took from an input: the column it went into, the input's caption and
// the text.
struct TWrittenText {
    QString Column;
    QString Label;
    QString Text;
};

// What a refused write says to the clerk when it is something the clerk can mend, once
// and instead of the window's general "…保存过程发生错误":
//  - a text wider than its column of `table` (CP936 width, a Chinese character counting
//    two): "<caption>最多只能输入<width>个字符(一个汉字算两个字符),数据不能保存";
//  - a text holding a NUL character: "<caption>里有无效的字符(NUL),数据不能保存";
//  - a database that takes no writes: its file (or server) named (ReadOnlyDatabaseText);
//  - the database server's connection lost under the write, or a server still down
//    (LostConnectionText);
//  - another workstation's write the write waited for too long (OtherWriterText).
// The caption is the written value's, else the column's name. Empty for any other failure.
QString ExplainRefusedWrite(zq::Database& db, const std::exception& error, const QString& table,
                            const std::vector<TWrittenText>& written);

// What a refused write tells whatever it wrote, instead of `general`: the lost connection
// (LostConnectionText) or another workstation writing meanwhile (OtherWriterText); else
// `general`.
QString WriteFailureText(const std::exception& error, const QString& general);

// Whether the failure is the loss of the database server's connection (or a server that is
// still down): what the clerk is told then is LostConnectionText.
bool IsConnectionLost(const std::exception& error);

// "数据库文件<file>是只读的,数据不能保存", or the server's database for PostgreSQL.
QString ReadOnlyDatabaseText(const zq::Database& db);

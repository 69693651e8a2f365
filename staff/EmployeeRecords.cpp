#include "staff/EmployeeRecords.h"

#include "core/MessageBoxes.h"
#include "core/TZQQuery.h"
#include "platform/db/Database.h"
#include "recordcard/AttachmentStore.h"
#include "staff/EmployeeCard.h"

#include <QStringList>

bool DeleteEmployee(TZQQuery& query)
{
    if (!query.Active() || query.IsEmpty()) return false;
    zq::Database& db = query.Db();
    QStringList copies;
    // The window's own handler runs first, then the attachment rows go, inside the
    // transaction below: the employee's row follows them or none of them goes.
    struct Restore {
        zq::DatasetEvent& slot;
        zq::DatasetEvent saved;
        ~Restore() { slot = saved; }
    } restore{query.BeforeDelete, query.BeforeDelete};
    const zq::DatasetEvent window = restore.saved;
    query.BeforeDelete = [&](zq::Dataset& ds) {
        if (window) window(ds);
        const zq::Params owner{{QStringLiteral("ID"), ds.FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID")).AsString()}};
        struct Kind {
            TAttachmentDescriptor store;
            const char* failure;
        };
        const Kind kinds[] = {{EmployeeFileStore(), "该员工的电子文档记录删除过程发生错误"},
                              {EmployeePictureStore(), "该员工的图片记录删除过程发生错误"}};
        for (const Kind& k : kinds) {
            try {
                const zq::ResultRows rows = db.Select(
                    QStringLiteral("SELECT %1, %2 FROM %3 WHERE EMPLOYEE_RECORD_ID = :ID")
                        .arg(k.store.RowIdColumn(), k.store.TitleColumn(), k.store.Table),
                    owner);
                // A row with an empty title never had a copy: its id names no file of it.
                for (const auto& row : rows.rows)
                    if (!row[1].toString().isEmpty()) copies << row[0].toString();
                db.Exec(QStringLiteral("DELETE FROM %1 WHERE EMPLOYEE_RECORD_ID = :ID").arg(k.store.Table), owner);
            } catch (const std::exception&) {
                ShowHintBox(QString::fromUtf8(k.failure));
                zq::Abort();
            }
        }
    };
    // The question before the transaction; a refusal inside it is told after the rollback.
    if (!query.DeleteInOneTransaction()) return false;
    for (const QString& id : copies) attachments::Remove(id);
    return true;
}

#include "core/ExceptionHandler.h"

#include "core/MessageBoxes.h"
#include "core/RefusedWrite.h"
#include "core/SaveTexts.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/TableUtils.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// Set once the current exception has been shown to the user.
bool MessageShown = false;

QString Demangled(const std::type_info* type)
{
    if (!type)
        return QStringLiteral("Exception");
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type->name());
}

// The user's text for a kind; empty for a kind the handler explains with details.
QString KindText(zq::DbErrorKind kind)
{
    switch (kind) {
    case zq::DbErrorKind::KeyViolation:
        return QStringLiteral("数据库主键重复");
    case zq::DbErrorKind::ReferencedRow:
        return QStringLiteral("其它的数据库表中存在对该纪录的引用,纪录不能删除");
    case zq::DbErrorKind::ValueTooLarge:
        return QStringLiteral("数据太大,不能保存数据");
    case zq::DbErrorKind::Locked: // a refused exclusive use has its own text (ShowDbError)
        return OtherWriterText;
    case zq::DbErrorKind::RowChanged:
        return QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
    case zq::DbErrorKind::ConnectionLost:
        return LostConnectionText;
    case zq::DbErrorKind::ReadOnly: // named with its database's file (ShowDbError)
    case zq::DbErrorKind::NotFound: // a missing column or table is no user's doing: details follow
    case zq::DbErrorKind::Other:
        break;
    }
    return {};
}

// A database that could not be opened: its file or server refused the connection, the
// alias is unknown, or no database of that name is open. The platform reports these as
// "not found" with one of these codes; they are no row changed by another user.
bool IsOpenFailure(const zq::DbError& e)
{
    if (e.kind() != zq::DbErrorKind::NotFound)
        return false;
    const QString& code = e.nativeCode();
    return code == QLatin1String("open") || code == QLatin1String("alias") || code == QLatin1String("database");
}

// A table that could not be taken for exclusive use: another user or window has it open.
bool IsExclusiveRefusal(const zq::DbError& e)
{
    return e.kind() == zq::DbErrorKind::Locked && e.nativeCode() == QLatin1String(zq::TableUtils::kExclusiveRefused);
}

void ShowDbError(const zq::DbError& e)
{
    const zq::Database* main = zq::Database::Find(zq::kMainDatabase);
    const QString fixed = IsOpenFailure(e)                                       ? QStringLiteral("数据库打开过程发生错误")
                          : IsExclusiveRefusal(e)                                ? QStringLiteral("有未关闭的数据表")
                          : e.kind() == zq::DbErrorKind::ReadOnly && main != nullptr ? ReadOnlyDatabaseText(*main)
                                                                                 : KindText(e.kind());
    if (!fixed.isEmpty()) {
        MessageShown = true;
        ShowHintBox(fixed);
        return;
    }
    ShowHintBox(QStringLiteral("数据库操作错误"));
    MessageShown = false; // the details follow
    const QString codes = e.nativeCode().isEmpty() ? QString() : QStringLiteral(" (") + e.nativeCode() + QLatin1Char(')');
    ShowErrorOnce(QStringLiteral("DbError:") + codes + QLatin1Char('\t') + QStringLiteral("ErrorCode:") + e.nativeText());
}

void ShowConvertError(const zq::ConvertError& e)
{
    const QString message = QString::fromUtf8(e.what());
    QString text = message;
    if (e.kind() == zq::ConvertError::Kind::Date || e.kind() == zq::ConvertError::Kind::DateTime) {
        const QString hint = QStringLiteral("请按格式YYYY%1MM%1DD 输入日期").arg(QLatin1Char('-'));
        // A refused value's message says which input held what; the format follows it, so
        // the clerk knows where to type what.
        text = e.IsValueError() ? message + QStringLiteral(",") + hint : hint;
    }
    else if (message.contains(QLatin1String("Format '%d' invalid or incompatible with argument")))
        text = QStringLiteral("指定的格式与参数类型不匹配!");
    ShowHintBox(text);
    MessageShown = true;
}

} // namespace

void ShowErrorOnce(const QString& text)
{
    if (!MessageShown)
        ShowErrorBox(text);
    MessageShown = false;
}

void HandleAppException(QObject*, std::exception_ptr error)
{
    MessageShown = false;
    if (!error)
        return;
    try {
        try {
            std::rethrow_exception(error);
        } catch (const zq::EAbort&) {
        } catch (const zq::DbError& e) {
            ShowDbError(e);
        } catch (const zq::ConvertError& e) {
            ShowConvertError(e);
        } catch (const std::exception& e) {
            ShowErrorOnce(Demangled(&typeid(e)) + QLatin1Char(':') + QString::fromUtf8(e.what()));
        } catch (...) {
            ShowErrorOnce(Demangled(abi::__cxa_current_exception_type()) + QLatin1Char(':'));
        }
    } catch (...) {
        // A failing box must not take the message loop down with it.
    }
}

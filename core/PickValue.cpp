#include "core/PickValue.h"

#include "core/DbHelpers.h"
#include "core/ForceFocus.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

QHash<QString, PickValueSearch> BuildSearches()
{
    struct Module {
        const char* field;  // value column prefix, "EMPLOYEE" gives EMPLOYEE_TEXT_FIELDn
        const char* table;  // table prefix, ZQ_<table>_TEXT_FIELDn_TABLE
        PickFocus focus;
    };
    const Module modules[] = {
        {"EMPLOYEE", "EMPLOYEE", PickFocus::ForceFocus},
        {"ROOM", "ROOM", PickFocus::ForceFocus},
        {"DEMAND", "DEMAND", PickFocus::Foreground},
        {"TRUCK", "TRUCK", PickFocus::Foreground},
        {"FAMILY", "FAMILY", PickFocus::ApplicationOwner},
        {"SECURITY", "SECURITY", PickFocus::Foreground},
        {"PARKING", "PARKING_SPACE", PickFocus::Foreground},
        {"EDIFICE", "EDIFICE", PickFocus::ForceFocus},
        {"PROJECT", "PROJECT", PickFocus::ForceFocus},
    };
    QHash<QString, PickValueSearch> searches;
    for (const Module& m : modules) {
        for (int n = 1; n <= 12; ++n) {
            const QString column = QStringLiteral("%1_TEXT_FIELD%2").arg(QLatin1String(m.field)).arg(n);
            const QString table = QStringLiteral("ZQ_%1_TEXT_FIELD%2_TABLE").arg(QLatin1String(m.table)).arg(n);
            searches.insert(column, {table, column, m.focus});
        }
    }
    searches.insert(QStringLiteral("CLIENT_PAY_MODEL"),
                    {QStringLiteral("ZQ_CLIENT_PAY_MODEL_TABLE"), QStringLiteral("CLIENT_PAY_MODEL"), PickFocus::ForceFocus});
    return searches;
}

// The pick-a-row window of a one-column pick list.
class PickDialog : public QDialog {
public:
    PickDialog(zq::Dataset& values, const QString& caption, QWidget* owner) : QDialog(owner)
    {
        setObjectName(QStringLiteral("SelectForm"));
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(caption, this));
        list_ = new QListWidget(this);
        list_->setObjectName(QStringLiteral("DBGrid1"));
        QPalette palette = list_->palette();
        palette.setColor(QPalette::Base, DefaultEditColor);
        list_->setPalette(palette);
        for (values.First(); !values.Eof(); values.Next())
            list_->addItem(values.FieldAt(0).AsString());
        list_->setCurrentRow(0);
        layout->addWidget(list_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    }
    QString chosen() const { return list_->currentItem() ? list_->currentItem()->text() : QString(); }
    bool hasChoice() const { return list_->currentItem() != nullptr; }

private:
    QListWidget* list_ = nullptr;
};

} // namespace

const PickValueSearch* FindPickValueSearch(const QString& fieldName)
{
    static const QHash<QString, PickValueSearch> searches = BuildSearches();
    auto it = searches.constFind(fieldName.toUpper());
    return it == searches.constEnd() ? nullptr : &it.value();
}

std::unique_ptr<zq::Dataset> OpenPickValues(const PickValueSearch& search, const QString& text)
{
    // Table and column come from the fixed list above, never from the user.
    zq::Params p;
    p.ParamByName(QStringLiteral("PATTERN")).SetAsString(QLatin1Char('%') + zq::EscapeLike(text) + QLatin1Char('%'));
    return OpenSqlQueryFmt(QStringLiteral("ZQRoomDataBase"),
                           QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE :PATTERN ESCAPE '\\' ORDER BY %1")
                               .arg(search.column, search.table),
                           p);
}

void PickValue(const PickValueSearch& search, const QString& caption, QString& value, QString& id)
{
    auto values = OpenPickValues(search, value);
    if (values->IsEmpty()) {
        ShowHintBox(QStringLiteral("不能找到符合查找条件的") + caption);
        return;
    }
    // Owned by the application in every form: no parent window.
    PickDialog dialog(*values, caption, nullptr);
    if (search.focus == PickFocus::ForceFocus) {
        ForceFocus(&dialog);
    } else if (search.focus == PickFocus::Foreground) {
        dialog.raise();
        dialog.activateWindow();
    }
    if (ExecModal(dialog) != QDialog::Accepted || !dialog.hasChoice())
        return;
    value = dialog.chosen();
    id = QStringLiteral("0");
}

void FindPayModel(QString& value, QString& id)
{
    PickValue(*FindPickValueSearch(QStringLiteral("CLIENT_PAY_MODEL")), QStringLiteral("付款方式"), value, id);
}

#include "tests/support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace zqtest {

QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    text.replace(QChar(0x2EDA), QStringLiteral("页"));
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace zqtest

#include "framework/inputs/Fonts.h"

#include <QApplication>
#include <QStringList>

namespace {

const QString SongTi = QStringLiteral("宋体");
const QString MingLiU = QStringLiteral("新細明體");

// The faces the office's machines had, simplified and traditional; the sans face reads
// best at the small sizes of the windows, the serif one stands in where it is missing.
const QStringList SimplifiedFaces = {QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("楷体_GB2312"),
                                     QStringLiteral("楷体"), QStringLiteral("黑体"), QStringLiteral("仿宋_GB2312"),
                                     QStringLiteral("SimSun")};
const QStringList TraditionalFaces = {QStringLiteral("新細明體"), QStringLiteral("細明體"), QStringLiteral("PMingLiU"),
                                      QStringLiteral("MingLiU")};

void installSubstitutes()
{
    static const bool done = [] {
        for (const QString& face : SimplifiedFaces)
            QFont::insertSubstitutions(face, {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")});
        for (const QString& face : TraditionalFaces)
            QFont::insertSubstitutions(face, {QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Serif CJK TC")});
        return true;
    }();
    (void)done;
}

} // namespace

QFont LanguageFont(const QString& language)
{
    installSubstitutes();
    return language == QLatin1String("GB") ? QFont(SongTi, 9) : QFont(MingLiU, 10);
}

void UseOneTypeface()
{
    installSubstitutes();
    QApplication::setFont(QFont(SongTi, 9));
}

QFont BaseWindowFont()
{
    return LanguageFont(QStringLiteral("GB"));
}

#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

// The formula texts of the charge and wear codes, one panel a code.
inline const int ChargeFormulaCodes[] = {101, 102, 103, 106, 107, 108};
inline const int WearFormulaCodes[] = {201, 202, 203, 204};

// The panel that shows a code's formula in words (fractions as a numerator over a line
// over a denominator), named "Panel<code>"; an unknown code gets an empty panel.
QFrame* MakeFormulaPanel(QWidget* parent, int code);
// Fills the panel's background.
void SetPanelColour(QWidget* panel, const QColor& colour);

// A formula code in words: of the charge panels and the wear panels only the one matching
// characters 1 to 3 and 4 to 6 of the code are shown.
class TFormulaPanels : public QFrame {
    Q_OBJECT
public:
    explicit TFormulaPanels(QWidget* parent = nullptr);

    void ShowFormula(const QString& code, const QColor& colour);
    QFrame* Panel(int code) const;
    // The codes whose panels are shown, charge first.
    QList<int> ShownCodes() const;

private:
    QList<QFrame*> panels_;
};

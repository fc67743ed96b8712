// The numeric edit box: an edit that holds a number with a fixed number of decimals, accepts only
// the keys a number needs (beeping at any other) and checks a range when the focus leaves it.
// Without the focus it shows the value formatted, with thousands separators when asked.
#pragma once

#include <QLineEdit>
#include <functional>

class TNumEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // The number in the text: its digits and first decimal separator (the regional one); the
    // sign of a leading minus applies to a result that is not zero.
    double Value() const;
    // Replaces the text with VALOR in fixed notation with Decimals decimals.
    void Value(double valor);
    int Decimals() const { return FDecimals; }
    void Decimals(int decimais);
    Qt::Alignment Alignment() const { return FAlignment; }
    void Alignment(Qt::Alignment alinhamento);
    bool ShowSeparator() const { return FShowSeparator; }
    void ShowSeparator(bool mostrar);
    // Both 0: no range.
    double MinValue() const { return FMinValue; }
    void MinValue(double valor) { FMinValue = valor; }
    double MaxValue() const { return FMaxValue; }
    void MaxValue(double valor) { FMaxValue = valor; }

    // What the box draws while it has no focus.
    QString TextoExibido() const;

    // Called when the focus leaves the box with the value out of range; when it is not assigned
    // the box beeps instead. Either way the text is selected and the focus stays in the box.
    std::function<void(TNumEdit&)> OnOutOfRange;

signals:
    // The box beeped: a key refused, or a value out of range with no OnOutOfRange.
    void Bipe();

protected:
    bool event(QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    void Bipar();
    QChar Separador() const;
    QString TextoFixo(double valor) const;
    bool ForaDaFaixa() const;
    bool TudoSelecionado() const;
    bool NaFrenteDoSinal() const;
    bool DecimaisCompletas() const;
    // Handles one accepted key; false when it is refused.
    bool Digitar(QChar tecla, QKeyEvent* evento);
    void DigitarSeparador();
    void TrocarSinal();

    Qt::Alignment FAlignment = Qt::AlignRight;
    quint8 FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    // The focus came with a click, which selects the whole text once it lands.
    bool FSelecionarNoClique = false;
    // The window or a pop-up holds the focus the box had.
    bool FFocoSuspenso = false;
};

/*
 * A line edit for decimal numbers: with the focus it shows its plain text, without it the value
 * formatted for reading. The text is the sole store of the number, parsed anew by Value(), so
 * parsing and formatting must agree on the locale's decimal separator. A key is turned into a
 * character by Caractere and then inserted, turned into another edit or refused with a beep by
 * Digitar. Leaving the box checks the range and brings the focus back when the value lies outside
 * it.
 */
#include "num_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

constexpr QChar CtrlC(0x03);
constexpr QChar Backspace(0x08);
constexpr QChar CtrlV(0x16);
constexpr QChar CtrlX(0x18);
// Space between the frame and the drawn text, as the edit leaves it.
constexpr int MargemTexto = 2;

// The character a key types into an edit, control keys included; a null character for keys that
// type nothing (arrows, Home, Enter, Escape, function keys), which stay the edit's own.
QChar Caractere(const QKeyEvent& evento)
{
    // The standard shortcuts come first, so their other key combinations yield the same control
    // character as Ctrl with the letter.
    if (evento.matches(QKeySequence::Copy))
        return CtrlC;
    if (evento.matches(QKeySequence::Paste))
        return CtrlV;
    if (evento.matches(QKeySequence::Cut))
        return CtrlX;
    if (evento.key() == Qt::Key_Backspace)
        return Backspace;
    // Ctrl with a letter gives the letter's place in the alphabet: Ctrl+C is 3, Ctrl+Z is 26.
    if ((evento.modifiers() & Qt::ControlModifier) && evento.key() >= Qt::Key_A && evento.key() <= Qt::Key_Z)
        return QChar(evento.key() - Qt::Key_A + 1);
    const QString texto = evento.text();
    return !texto.isEmpty() && texto[0].isPrint() ? texto[0] : QChar();
}

bool Digito(QChar c)
{
    return c >= '0' && c <= '9';
}

bool Aceita(QChar c)
{
    return c == CtrlC || c == Backspace || c == CtrlV || c == CtrlX || c == ',' || c == '-' || c == '.'
           || Digito(c);
}

// Keys that put characters into the text.
bool Insere(QChar c)
{
    return Digito(c) || c == CtrlV;
}

QString Formatar(double valor, int decimais, bool separadorMilhar)
{
    QLocale local;
    // Changes the grouping flag and keeps the locale's other number options. In an English locale
    // 1234.5 with 2 decimals becomes "1,234.50" with grouping and "1234.50" without.
    local.setNumberOptions(separadorMilhar ? local.numberOptions() & ~QLocale::OmitGroupSeparator
                                           : local.numberOptions() | QLocale::OmitGroupSeparator);
    return local.toString(valor, 'f', decimais);
}

// The window or a pop-up took the focus away, and gives it back the same way.
bool FocoDaJanela(Qt::FocusReason motivo)
{
    return motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(FAlignment | Qt::AlignVCenter);
}

double TNumEdit::Value() const
{
    const QString texto = text();
    // A box whose text is its own object name counts as zero; otherwise the digit in a name such
    // as NumEdit1 would be read as 1.
    if (texto == objectName())
        return 0;
    const QChar separador = Separador();
    // The leading zero lets an empty text read as 0 and ",5" as 0.5 where the comma is the decimal
    // separator. Characters other than digits and the first separator are skipped, so "1.234,5"
    // gives 1234.5 there.
    QString numero = "0";
    bool comSeparador = false;
    for (const QChar c : texto) {
        if (Digito(c)) {
            numero += c;
        } else if (c == separador && !comSeparador) {
            numero += '.';
            comSeparador = true;
        }
    }
    const double valor = numero.toDouble();
    // The test for zero keeps "-0" from becoming a negative zero, which would be displayed with a
    // minus.
    return valor != 0 && texto.startsWith('-') ? -valor : valor;
}

void TNumEdit::Value(double valor)
{
    setText(TextoFixo(valor));
    if (hasFocus())
        selectAll();
}

void TNumEdit::Decimals(int decimais)
{
    // The count is kept in one byte, so it is clamped first: -1 becomes 0 and 300 becomes 255.
    FDecimals = static_cast<quint8>(qBound(0, decimais, 255));
    update();
}

void TNumEdit::Alignment(Qt::Alignment alinhamento)
{
    FAlignment = alinhamento;
    setAlignment(alinhamento | Qt::AlignVCenter);
    update();
}

void TNumEdit::ShowSeparator(bool mostrar)
{
    FShowSeparator = mostrar;
    update();
}

QString TNumEdit::TextoExibido() const
{
    return Formatar(Value(), FDecimals, FShowSeparator);
}

QString TNumEdit::TextoFixo(double valor) const
{
    return Formatar(valor, FDecimals, false);
}

QChar TNumEdit::Separador() const
{
    return QLocale().decimalPoint().at(0);
}

void TNumEdit::Bipar()
{
    QApplication::beep();
    emit Bipe();
}

bool TNumEdit::ForaDaFaixa() const
{
    // Two zero limits mean that no range is set. Otherwise both limits belong to the range.
    if (FMinValue == 0 && FMaxValue == 0)
        return false;
    const double valor = Value();
    return valor < FMinValue || valor > FMaxValue;
}

bool TNumEdit::TudoSelecionado() const
{
    return hasSelectedText() && selectedText().size() == text().size();
}

bool TNumEdit::NaFrenteDoSinal() const
{
    // A digit typed here would land before the minus, as in "5-3".
    return text().startsWith('-') && cursorPosition() == 0 && !hasSelectedText();
}

bool TNumEdit::DecimaisCompletas() const
{
    // For "12,34" with 2 decimals the separator is at 2 and 5 - 2 - 1 = 2 digits follow, so the
    // decimals are full for a caret behind the separator.
    const qsizetype separador = text().indexOf(Separador());
    return separador >= 0 && !hasSelectedText() && cursorPosition() > separador
           && text().size() - separador - 1 >= FDecimals;
}

// Window shortcuts win over the Ctrl keys the box would refuse anyway (its window's Ctrl+Z, say).
bool TNumEdit::event(QEvent* evento)
{
    if (evento->type() == QEvent::ShortcutOverride) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        const QChar c = Caractere(*tecla);
        if ((tecla->modifiers() & Qt::ControlModifier) && !c.isNull() && !Aceita(c)) {
            // An ignored override lets the window's shortcut run. QLineEdit is bypassed because it
            // would claim some of these keys for itself.
            evento->ignore();
            return true;
        }
    }
    return QLineEdit::event(evento);
}

void TNumEdit::keyPressEvent(QKeyEvent* evento)
{
    const QChar tecla = Caractere(*evento);
    if (tecla.isNull())
        QLineEdit::keyPressEvent(evento);
    else if (!Digitar(tecla, evento))
        Bipar();
}

// Returns false for a refused key, which makes keyPressEvent beep. The order of the tests matters:
// the separator is translated before it is compared, and the sign and separator are dealt with
// before the decimals are counted.
bool TNumEdit::Digitar(QChar tecla, QKeyEvent* evento)
{
    if (!Aceita(tecla))
        return false;
    // Comma and period both stand for the locale's separator, so either key works.
    if (tecla == ',' || tecla == '.')
        tecla = Separador();
    if (NaFrenteDoSinal() && tecla != '-')
        return false;
    if (tecla == Separador()) {
        if (FDecimals == 0)
            return false;
        DigitarSeparador();
        return true;
    }
    // With the whole text selected the minus goes on to QLineEdit and replaces the text, starting
    // a new negative number.
    if (tecla == '-' && !TudoSelecionado()) {
        TrocarSinal();
        return true;
    }
    if (Insere(tecla) && DecimaisCompletas()) {
        const int cursor = cursorPosition();
        if (cursor == text().size())
            return false;
        // Dropping the last decimal makes room for the new digit: in "12,34" with the caret at 3,
        // typing 9 gives "12,3" and then "12,93". At the end of the text there is nothing to push
        // out, so the key is refused above.
        setText(text().chopped(1));
        setCursorPosition(cursor);
    }
    QLineEdit::keyPressEvent(evento);
    return true;
}

// With a separator already there the caret jumps behind it; otherwise the digits that would make
// more than Decimals decimals behind the new separator are cut off.
void TNumEdit::DigitarSeparador()
{
    QString texto = text();
    const qsizetype existente = texto.indexOf(Separador());
    if (existente >= 0 && !TudoSelecionado()) {
        deselect();
        setCursorPosition(static_cast<int>(existente) + 1);
        return;
    }
    int cursor = cursorPosition();
    if (hasSelectedText()) {
        cursor = selectionStart();
        texto.remove(cursor, selectedText().size());
    }
    // With 2 decimals and the caret at 1, "1234" is cut to "123" and becomes "1,23".
    if (texto.size() - cursor > FDecimals)
        texto.truncate(cursor + FDecimals);
    texto.insert(cursor, Separador());
    setText(texto);
    setCursorPosition(cursor + 1);
}

void TNumEdit::TrocarSinal()
{
    QString texto = text();
    int cursor = cursorPosition();
    if (texto.startsWith('-')) {
        texto.remove(0, 1);
        // The caret moves with the sign so that it stays beside the same digit: "12" with the
        // caret at 1 becomes "-12" with the caret at 2. It stops at 0 when it stood before the
        // minus.
        cursor = qMax(0, cursor - 1);
    } else {
        texto.prepend('-');
        ++cursor;
    }
    setText(texto);
    setCursorPosition(cursor);
}

// Entering the box; not the focus coming back with its window or from a pop-up.
void TNumEdit::focusInEvent(QFocusEvent* evento)
{
    QLineEdit::focusInEvent(evento);
    // Both halves count: the focus must have left with the window or a pop-up and come back that
    // way. The text being typed and its caret are then left alone.
    const bool retorno = FFocoSuspenso && FocoDaJanela(evento->reason());
    FFocoSuspenso = false;
    if (retorno)
        return;
    setText(TextoFixo(Value()));
    selectAll();
    // The mouse press arrives after this event and would undo the selection, so mousePressEvent
    // selects the text again, once per entry.
    FSelecionarNoClique = evento->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* evento)
{
    QLineEdit::focusOutEvent(evento);
    FFocoSuspenso = FocoDaJanela(evento->reason());
    // Switching windows or opening a pop-up does not end the entry, so the range is left unchecked
    // then.
    if (FFocoSuspenso || !ForaDaFaixa())
        return;
    if (OnOutOfRange)
        OnOutOfRange(*this);
    else
        Bipar();
    selectAll();
    // Runs after the handler as well as after the beep. The reason is neither window nor pop-up,
    // so focusInEvent treats this as a fresh entry and rewrites the text.
    setFocus(Qt::OtherFocusReason);
}

void TNumEdit::mousePressEvent(QMouseEvent* evento)
{
    QLineEdit::mousePressEvent(evento);
    if (FSelecionarNoClique) {
        FSelecionarNoClique = false;
        selectAll();
    }
}

void TNumEdit::paintEvent(QPaintEvent* evento)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(evento);
        return;
    }
    // Without the focus the panel and text are drawn here, because QLineEdit would paint the
    // stored text instead of the formatted value. The stored text stays unchanged.
    QPainter pintor(this);
    QStyleOptionFrame opcao;
    initStyleOption(&opcao);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opcao, &pintor, this);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &opcao, this)
                           .marginsRemoved(textMargins())
                           .adjusted(MargemTexto, 0, -MargemTexto, 0);
    pintor.setPen(isEnabled() ? palette().color(QPalette::Text) : QColor(Qt::gray));
    pintor.drawText(area, static_cast<int>(FAlignment | Qt::AlignVCenter), TextoExibido());
}

// Text and number helpers: digits of a text, decimal texts read with a fixed or the regional
// separator, the shortest decimal form of a number and numeric picture masks.
#include "texto_numero.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

// Largest decimal exponent written without scientific notation by TextoNumero.
constexpr int EXPOENTE_MAXIMO_FIXO = 20;
// Smallest one.
constexpr int EXPOENTE_MINIMO_FIXO = -15;

bool Digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads TEXTO as blanks, optional sign, digits, at most one separator out of SEPARADORES with
// more digits, blanks; at least one digit. False for anything else.
bool LerDecimal(const QString& texto, const QString& separadores, double& valor)
{
    const QString t = texto.trimmed();
    qsizetype i = 0;
    QString normalizado;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        normalizado += t[i++];
    bool temDigito = false;
    bool temSeparador = false;
    for (; i < t.size(); ++i) {
        if (Digito(t[i])) {
            normalizado += t[i];
            temDigito = true;
        } else if (separadores.contains(t[i]) && !temSeparador) {
            normalizado += QLatin1Char('.');
            temSeparador = true;
        } else {
            return false;
        }
    }
    if (!temDigito)
        return false;
    bool ok = false;
    valor = normalizado.toDouble(&ok);
    return ok;
}

// The decimal digits of |VALOR| with 15 significant digits, trailing zeros removed, and the
// decimal exponent of the first one: 1234.5 gives "12345" and 3.
void DigitosSignificativos(double valor, QString& digitos, int& expoente)
{
    const QString cientifico = QString::number(std::abs(valor), 'e', 14);
    const qsizetype posE = cientifico.indexOf(QLatin1Char('e'));
    digitos = cientifico.left(1) + cientifico.mid(2, posE - 2);
    expoente = cientifico.mid(posE + 1).toInt();
    while (digitos.size() > 1 && digitos.endsWith(QLatin1Char('0')))
        digitos.chop(1);
}

// |VALOR| rounded half away from zero to CASAS decimals, as its integer digits (no leading
// zeros; empty for zero) and exactly CASAS fraction digits.
void ArredondarDecimal(double valor, int casas, QString& inteiro, QString& fracao)
{
    QString digitos;
    int expoente = 0;
    DigitosSignificativos(valor, digitos, expoente);
    int tamanhoInteiro = expoente + 1;
    if (tamanhoInteiro < 0) {
        digitos.prepend(QString(-tamanhoInteiro, QLatin1Char('0')));
        tamanhoInteiro = 0;
    }
    const int mantidos = tamanhoInteiro + casas;
    if (digitos.size() < mantidos + 1)
        digitos.append(QString(mantidos + 1 - digitos.size(), QLatin1Char('0')));
    const bool sobe = digitos[mantidos] >= QLatin1Char('5');
    digitos.truncate(mantidos);
    for (int i = mantidos - 1; sobe && i >= 0; --i) {
        if (digitos[i] != QLatin1Char('9')) {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            break;
        }
        digitos[i] = QLatin1Char('0');
        if (i == 0) {
            digitos.prepend(QLatin1Char('1'));
            ++tamanhoInteiro;
        }
    }
    if (sobe && mantidos == 0) {
        digitos = QStringLiteral("1");
        tamanhoInteiro = 1;
    }
    inteiro = digitos.left(tamanhoInteiro);
    while (inteiro.startsWith(QLatin1Char('0')))
        inteiro.remove(0, 1);
    fracao = digitos.mid(tamanhoInteiro);
}

// One piece of a picture mask.
struct TItemMascara {
    enum Tipo { Zero, Cerquilha, Ponto, Literal } tipo;
    QString texto;
};

// A picture mask read into its pieces and the counts the formatting needs.
struct TMascara {
    QList<TItemMascara> itens;
    bool agrupar = false;     // a "," asks for thousands separators
    int posicoesInteiras = 0; // "0" and "#" before the decimal point
    int minimoInteiro = 0;    // positions from the first "0" to the decimal point
    int maximoDecimais = 0;   // "0" and "#" after the decimal point
    int minimoDecimais = 0;   // up to the last "0" after the decimal point
};

TMascara LerMascara(const QString& mascara)
{
    TMascara m;
    bool depoisDoPonto = false;
    int primeiroZero = -1;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fim = mascara.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? mascara.size() : fim;
            m.itens.append(TItemMascara{TItemMascara::Literal, mascara.mid(i + 1, ate - i - 1)});
            i = ate;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            const bool zero = c == QLatin1Char('0');
            m.itens.append(TItemMascara{zero ? TItemMascara::Zero : TItemMascara::Cerquilha, {}});
            if (depoisDoPonto) {
                ++m.maximoDecimais;
                if (zero)
                    m.minimoDecimais = m.maximoDecimais;
            } else {
                if (zero && primeiroZero < 0)
                    primeiroZero = m.posicoesInteiras;
                ++m.posicoesInteiras;
            }
        } else if (c == QLatin1Char('.') && !depoisDoPonto) {
            m.itens.append(TItemMascara{TItemMascara::Ponto, {}});
            depoisDoPonto = true;
        } else if (c == QLatin1Char(',')) {
            m.agrupar = true;
        } else {
            m.itens.append(TItemMascara{TItemMascara::Literal, QString(c)});
        }
    }
    if (primeiroZero >= 0)
        m.minimoInteiro = m.posicoesInteiras - primeiroZero;
    return m;
}

// The integer digits in the mask's positions: DIGITOS (already padded to the minimum) spread
// over the integer positions, the extra ones on the first position, with thousands separators.
class TDistribuidorInteiro {
public:
    TDistribuidorInteiro(const QString& digitos, const TMascara& m)
        : FDigitos(digitos), FPosicoes(m.posicoesInteiras), FAgrupar(m.agrupar),
          FSeparador(QLocale().groupSeparator()) {}

    // The text of integer position J (0 = the leftmost).
    QString Posicao(int j) const
    {
        const int tamanho = FDigitos.size();
        const int daDireita = FPosicoes - 1 - j;
        if (daDireita >= tamanho)
            return {};
        return Digitos(j == 0 ? 0 : tamanho - 1 - daDireita, tamanho - 1 - daDireita);
    }

    // Every digit, for a mask without integer positions.
    QString Todos() const { return Digitos(0, FDigitos.size() - 1); }

private:
    QString Digitos(int inicio, int fim) const
    {
        const int tamanho = FDigitos.size();
        QString saida;
        for (int k = inicio; k <= fim; ++k) {
            if (FAgrupar && k > 0 && (tamanho - k) % 3 == 0)
                saida += FSeparador;
            saida += FDigitos[k];
        }
        return saida;
    }

    QString FDigitos;
    int FPosicoes;
    bool FAgrupar;
    QString FSeparador;
};

// A mask without digit positions still shows the value: its digits follow the mask's text.
QString FormatarSemPosicoes(const TMascara& m, const QString& inteiro)
{
    QString saida;
    for (const TItemMascara& item : m.itens)
        if (item.tipo == TItemMascara::Literal)
            saida += item.texto;
    return saida + inteiro;
}

} // namespace

QString SomenteNumeros(const QString& Texto)
{
    QString digitos;
    for (const QChar c : Texto)
        if (Digito(c))
            digitos += c;
    return digitos;
}

double ConverterNumero(const QString& Texto, double Padrao)
{
    const bool virgulaDecimal = QLocale().decimalPoint() == QLatin1String(",");
    const QChar milhar = virgulaDecimal ? QLatin1Char('.') : QLatin1Char(',');
    const QString decimal = virgulaDecimal ? QStringLiteral(",") : QStringLiteral(".");
    QString texto = Texto;
    texto.remove(milhar);
    double valor = 0;
    return LerDecimal(texto, decimal, valor) ? valor : Padrao;
}

bool LerNumeroRegional(const QString& texto, double& valor)
{
    return LerDecimal(texto, QLocale().decimalPoint(), valor);
}

bool LerNumero(const QString& texto, double& valor)
{
    return LerDecimal(texto, QStringLiteral(",."), valor);
}

QString TextoNumero(double valor)
{
    if (!std::isfinite(valor))
        return QString::number(valor);
    if (valor == 0)
        return QStringLiteral("0");
    QString digitos;
    int expoente = 0;
    DigitosSignificativos(valor, digitos, expoente);
    if (expoente > EXPOENTE_MAXIMO_FIXO || expoente < EXPOENTE_MINIMO_FIXO)
        return QString::number(valor, 'g', 15);
    const QString sinal = valor < 0 ? QStringLiteral("-") : QString();
    if (expoente < 0)
        return sinal + QStringLiteral("0.") + QString(-expoente - 1, QLatin1Char('0')) + digitos;
    if (digitos.size() <= expoente + 1)
        return sinal + digitos + QString(expoente + 1 - digitos.size(), QLatin1Char('0'));
    return sinal + digitos.left(expoente + 1) + QLatin1Char('.') + digitos.mid(expoente + 1);
}

QString FormatarNumero(const QString& mascara, double valor)
{
    if (!std::isfinite(valor))
        return QString::number(valor);
    if (mascara.isEmpty())
        return TextoNumero(valor).replace(QLatin1Char('.'), QLocale().decimalPoint());
    const TMascara m = LerMascara(mascara);
    QString inteiro;
    QString fracao;
    ArredondarDecimal(valor, m.maximoDecimais, inteiro, fracao);
    while (fracao.size() > m.minimoDecimais && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    const bool negativo = valor < 0 && (!inteiro.isEmpty() || fracao.count(QLatin1Char('0')) < fracao.size());
    const QString sinal = negativo ? QStringLiteral("-") : QString();
    if (m.posicoesInteiras == 0 && m.maximoDecimais == 0)
        return sinal + FormatarSemPosicoes(m, inteiro);
    const TDistribuidorInteiro distribuidor(inteiro.rightJustified(m.minimoInteiro, QLatin1Char('0')), m);
    QString saida = sinal;
    int posicaoInteira = 0;
    int posicaoDecimal = 0;
    bool depoisDoPonto = false;
    for (const TItemMascara& item : m.itens) {
        switch (item.tipo) {
        case TItemMascara::Literal:
            saida += item.texto;
            break;
        case TItemMascara::Ponto:
            if (m.posicoesInteiras == 0)
                saida += distribuidor.Todos();
            depoisDoPonto = true;
            if (!fracao.isEmpty())
                saida += QLocale().decimalPoint();
            break;
        case TItemMascara::Zero:
        case TItemMascara::Cerquilha:
            if (depoisDoPonto)
                saida += fracao.mid(posicaoDecimal++, 1);
            else
                saida += distribuidor.Posicao(posicaoInteira++);
            break;
        }
    }
    return saida;
}

// Reading the fields of a box string.
#include "string_caixa.h"

#include "texto_numero.h"

#include <algorithm>

namespace StringCaixa {

QString CodigoProduto(const QString& caixa)
{
    return caixa.left(9).trimmed();
}

QString PreEtiqueta(const QString& caixa)
{
    return caixa.mid(9, 10);
}

QString Temperatura(const QString& caixa)
{
    return caixa.mid(19, 1);
}

QString TipoLinha(const QString& caixa)
{
    return caixa.mid(20, 1);
}

QString Pecas(const QString& caixa)
{
    return caixa.mid(22, 2);
}

QString Gramas(const QString& caixa)
{
    QString gramas = caixa.mid(25);
    const qsizetype g = gramas.indexOf('g');
    if (g >= 0)
        gramas.remove(g, 1);
    return gramas;
}

namespace {

bool Digitos(const QString& texto)
{
    return !texto.isEmpty()
           && std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The number of a field of plain digits; none when it is not one or is zero.
std::optional<double> NumeroDigitos(const QString& campo)
{
    double valor = 0;
    if (!Digitos(campo) || !LerNumero(campo, valor) || valor == 0)
        return std::nullopt;
    return valor;
}

} // namespace

std::optional<double> NumeroProduto(const QString& caixa)
{
    return NumeroDigitos(caixa.left(9));
}

std::optional<double> NumeroPreEtiqueta(const QString& caixa)
{
    return NumeroDigitos(PreEtiqueta(caixa));
}

std::optional<double> NumeroPecas(const QString& caixa)
{
    const QString pecas = Pecas(caixa);
    if (pecas.trimmed().isEmpty())
        return 0.0;
    if (!Digitos(pecas))
        return std::nullopt;
    return pecas.toDouble();
}

std::optional<double> PesoBruto(const QString& caixa)
{
    const std::optional<double> gramas = NumeroDigitos(Gramas(caixa));
    if (!gramas)
        return std::nullopt;
    return *gramas / 1000;
}

} // namespace StringCaixa

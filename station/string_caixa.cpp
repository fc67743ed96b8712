// Reading the fields of a box string.
#include "string_caixa.h"

#include "texto_numero.h"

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

std::optional<double> NumeroProduto(const QString& caixa)
{
    const QString codigo = CodigoProduto(caixa);
    double valor = 0;
    if (codigo.isEmpty() || !LerNumero(codigo, valor) || valor == 0)
        return std::nullopt;
    return valor;
}

std::optional<double> PesoBruto(const QString& caixa)
{
    double gramas = 0;
    if (!LerNumero(Gramas(caixa), gramas) || gramas <= 0)
        return std::nullopt;
    return gramas / 1000;
}

} // namespace StringCaixa

/*
 * Prepares the messages of a simulator run, read from a file or generated in one of two layouts
 * according to the mode. Generated messages take the products in turn and count the starting code
 * up by one each time, while pieces and weight stay the same throughout.
 */
#include "mensagens_esteira.h"

#include "codigo_barras.h"

#include <QRegularExpression>

namespace {

QString Pecas(int pecas)
{
    return QString::number(pecas).rightJustified(2, '0');
}

QStringList GerarCaixas(const TOpcoesSimulador& o, int quantidade)
{
    QStringList caixas;
    // Leading zeros are lost in the conversion, and MontarCodigoBarras pads the number again.
    const qint64 primeira = o.preEtiquetaInicial.toLongLong();
    for (int i = 0; i < quantidade; ++i)
        caixas.append(MontarCaixa(o.produtos[i % o.produtos.size()], primeira + i, o.pecas, o.gramas));
    return caixas;
}

QStringList GerarMensagensAplipack(const TOpcoesSimulador& o, int quantidade)
{
    QStringList mensagens;
    // The code is counted up as text, so letters before its final digits are kept.
    for (int i = 0; i < quantidade; ++i)
        mensagens.append(MontarMensagemAplipack(SomarAoCodigo(o.preEtiquetaInicial, i),
                                                o.produtos[i % o.produtos.size()],
                                                o.pecas, o.gramas));
    return mensagens;
}

} // namespace

QString MontarCaixa(const QString& produto, qint64 preEtiqueta, int pecas, qint64 gramas)
{
    return MontarCodigoBarras(produto, preEtiqueta, pecas) + QString::number(gramas) + "g";
}

QString MontarMensagemAplipack(const QString& codigo, const QString& produto, int pecas, qint64 gramas)
{
    // Code 123, product 45, 2 pieces and 1500 g give AB123X000045R02Y01.50.
    return "AB" + codigo + "X" + produto.rightJustified(6, '0') + "R" + Pecas(pecas) + "Y"
           + FormatarQuilos(gramas);
}

QString FormatarQuilos(qint64 gramas)
{
    // The width of 5 includes the point: 1500 g gives 01.50, and 123450 g gives 123.45, which is
    // longer and kept whole.
    return QString::number(static_cast<double>(gramas) / 1000.0, 'f', 2).rightJustified(5, '0');
}

QString SomarAoCodigo(const QString& codigo, int n)
{
    static const QRegularExpression digitosFinais("[0-9]+$");
    const QRegularExpressionMatch m = digitosFinais.match(codigo);
    if (!m.hasMatch())
        return {};
    const QString digitos = m.captured();
    // Padding restores the original width: A099 plus 1 gives A100. A99 plus 1 would need a third
    // digit, so the result is empty, as it is for a code that does not end in a digit.
    const QString soma = QString::number(digitos.toLongLong() + n).rightJustified(digitos.size(), '0');
    if (soma.size() > digitos.size())
        return {};
    return codigo.left(m.capturedStart()) + soma;
}

QStringList PrepararMensagens(const TOpcoesSimulador& o)
{
    if (!o.arquivo.isEmpty())
        return LerLinhasArquivo(o.arquivo, o.quantidade, "mensagens");
    // A quantity of 0 means the default count here, but the whole file in the branch above.
    const int quantidade = o.quantidade > 0 ? o.quantidade : QuantidadeGeradaPadrao;
    return o.modo == TOpcoesSimulador::TModo::Torfresma ? GerarCaixas(o, quantidade)
                                                        : GerarMensagensAplipack(o, quantidade);
}
